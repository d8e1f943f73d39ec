// Test fixture for the request types' answer handling: a temporary preference store, the request
// sources pinned to one language, id and code, and an endpoint, all restored afterwards. Answers are
// handed straight to OnDataUpdate, so a parse failure is the exception the sender's guard would catch.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/profile/ProfilePopup.h"
#include "game/server/DataRequest.h"
#include "game/server/RequestSources.h"
#include "runtime/Action.h"

class RequestTypeFixture : public ::testing::Test {
public:
    static constexpr const char* kUserId = "7d5a3c1e-0b9f-4e2a-8c6d-1f2e3a4b5c6d";

protected:
    void SetUp() override {
        _folder = std::filesystem::temp_directory_path() /
                  ("request_types_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        Engine::PlayerPrefs::Open(_folder.string());
        // Pinned, so the per-language keys do not follow the machine's language.
        PlayerPrefsManager::SetLanguage(RequestSources::Language::English);
        _endPoint = DataRequest::EndPoint;
        DataRequest::EndPoint = "https://game.example/{0}";
        RequestSources::Overrides sources;
        sources.currentLanguage = [] { return RequestSources::Language::English; };
        sources.userId = [] { return std::string(kUserId); };
        sources.languageCode = [](RequestSources::Language) { return std::optional<std::string>("en"); };
        sources.languageOnline = [](RequestSources::Language) { return true; };
        RequestSources::SetForTests(sources);
        ProfilePopup::UpdateNeeded = false;
    }

    void TearDown() override {
        ProfilePopup::UpdateNeeded = false;
        RequestSources::ResetForTests();
        DataRequest::EndPoint = _endPoint;
        Engine::PlayerPrefs::SetWriteObserver({});
        Engine::PlayerPrefs::Close();
        std::filesystem::remove_all(_folder);
    }

public:
    // A request of type R whose onSuccess keeps the delivered record and counts the calls.
    template <class R>
    struct Watched {
        std::shared_ptr<R> request = std::make_shared<R>();
        std::shared_ptr<typename R::Value> delivered = std::make_shared<typename R::Value>();
        std::shared_ptr<int> calls = std::make_shared<int>(0);

        Watched() {
            request->onSuccess.Add(System::Action<typename R::Value>(
                [delivered = delivered, calls = calls](typename R::Value value) {
                    *delivered = std::move(value);
                    ++*calls;
                }));
        }
        // The answer as the sender hands it over; true when it was delivered, false when it threw.
        bool Answer(const std::string& body) {
            try {
                request->OnDataUpdate("https://game.example/en/x", body);
            } catch (const std::exception&) {
                return false;
            }
            return true;
        }
    };

protected:
    // Records the keys written from now on, in order.
    void RecordWrites() {
        Engine::PlayerPrefs::SetWriteObserver([this](std::string_view key) { writes.emplace_back(key); });
    }
    std::vector<std::string> writes;

private:
    std::filesystem::path _folder;
    std::string _endPoint;
};
