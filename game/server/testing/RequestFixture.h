// Test support for game-server requests: a headless host on the manual clock (1/64 s frames), a popup
// controller with its loading overlay, a temporary preference store, the player's language, id and
// catalogue set through RequestSources, and analytics recorded. A derived fixture brings the server
// (ServerEndPoint, HeldCount). Step() waits, bounded in wall time, until every transfer in flight has
// finished or is held by the server, then steps one frame: an answer arrives in the frame after its
// request, a held one when the test releases it. Everything process-wide it changes is restored in
// TearDown. LoopbackRequestFixture serves with RequestTestServer (the transport only).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "engine/World.h"
#include "engine/ui/canvas/RectTransform.h"
#include "game/popups/PopupController.h"
#include "game/server/DataRequest.h"
#include "game/server/RequestManager.h"
#include "game/server/RequestSources.h"
#include "game/server/testing/RequestTestServer.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/Log.h"

class RequestFixture : public ::testing::Test {
public:
    using Language = Zorv::Ostrel::GameData::Language;

    static constexpr float kFrame = 1.0f / 64.0f;
    static constexpr const char* kUserId = "0f8fad5b-d9cb-469f-a165-70867728950e";

protected:
    void SetUp() override {
        _prefsFolder = std::filesystem::temp_directory_path() /
                       ("request_fixture_" + std::to_string(::getpid()) + "_" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_prefsFolder);
        std::filesystem::create_directories(_prefsFolder);
        Engine::PlayerPrefs::Open(_prefsFolder.string());
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::Reset();
        // Files a test writes beside the preferences (a simulated device's stores) stay in its folder.
        Engine::Application::SetDataFolder(_prefsFolder.string());
        Engine::SceneManager::RegisterScene("Game", [] {});
        _host = std::make_unique<Engine::HeadlessHost>(_clock);
        _host->Boot();
        Engine::Ref<Engine::GameObject> object = Engine::GameObject::Create("Controller");
        object->AddComponent<Engine::RectTransform>();
        _popups = object->AddComponent<PopupController>();
        Engine::Ref<Engine::GameObject> container =
            Engine::GameObject::Create("Popups", &object->GetTransform());
        _popups->SetPopupContainer(container->AddComponent<Engine::RectTransform>());
        Engine::Ref<Engine::GameObject> loading =
            Engine::GameObject::Create("Loading", &object->GetTransform());
        loading->SetActive(false);
        _popups->SetLoading(loading);

        _savedEndPoint = DataRequest::EndPoint;
        DataRequest::EndPoint = ServerEndPoint();
        RequestSources::SetForTests({
            [this] { return _language; },
            [this] { return _userId; },
            [](Language language) -> std::optional<std::string> {
                if (language == Language::English) return "en";
                if (language == Language::Turkish) return "tr";
                return std::nullopt;
            },
            [this](Language language) {
                return std::find(_offline.begin(), _offline.end(), language) == _offline.end() &&
                       (language == Language::English || language == Language::Turkish);
            },
        });
        Zorv::Ostrel::Core::ConnectionListener::SetReachableForTests(true);
        Zorv::Ostrel::GameData::Analytics::StartRecordingForTests();
        Zorv::Ostrel::Core::Log::SetLogRate(Zorv::Ostrel::Core::LogLevel::Info);
        _started = Engine::Time::RealtimeSinceStartup();
    }

    void TearDown() override {
        ReleaseServer();
        Engine::WebRequest::AbortAll();
        RequestManager::ResetForTests();
        _host->Shutdown();
        _host.reset();
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::Reset();
        DataRequest::EndPoint = _savedEndPoint;
        RequestSources::ResetForTests();
        Zorv::Ostrel::Core::ConnectionListener::ResetForTests();
        Zorv::Ostrel::GameData::Analytics::ResetForTests();
        Zorv::Ostrel::Core::Log::ResetForTests();
        Engine::PlayerPrefs::Close();
        std::filesystem::remove_all(_prefsFolder);
    }

    // The server's endpoint format ("http://127.0.0.1:<port>/{0}"), its held requests, and letting
    // them go (before the transfers are ended in TearDown).
    virtual std::string ServerEndPoint() const = 0;
    virtual int HeldCount() const = 0;
    virtual void ReleaseServer() {}

    // Waits until every transfer in flight has finished or is held, then steps one frame.
    void Step() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            Engine::WebRequest::AdvanceAll();
            if (Engine::WebRequest::ActiveCount() <= static_cast<size_t>(HeldCount())) break;
            Engine::WebRequest::WaitForActivity(5);
        }
        _clock.Step(kFrame);
        AfterStep();
    }
    virtual void AfterStep() {}
    // Steps frames until `seconds` of manual time passed since the fixture started.
    void StepUntil(double seconds) {
        while (Now() + kFrame / 2 < seconds) Step();
    }
    // Manual real time since the test started, in seconds.
    double Now() const { return Engine::Time::RealtimeSinceStartup() - _started; }

    bool OverlayShown() const { return _popups->IsLoadingShown(); }

    // The lines written under "REQUEST/<typeName>", message only, in order.
    std::vector<std::string> RequestLog(const std::string& typeName) const {
        std::vector<std::string> lines;
        const std::string tag = "REQUEST/" + typeName + ": ";
        for (const auto& entry : _console.Entries()) {
            const size_t at = entry.text.find(tag);
            if (at == std::string::npos) continue;
            // The console may add lines (a time stamp) after the message.
            std::string message = entry.text.substr(at + tag.size());
            lines.push_back(message.substr(0, message.find('\n')));
        }
        return lines;
    }

    Engine::ManualClock _clock{kFrame};
    std::unique_ptr<Engine::HeadlessHost> _host;
    Engine::Console::Capture _console;
    Engine::Ref<PopupController> _popups;
    std::filesystem::path _prefsFolder;
    Language _language = Language::English;
    std::string _userId = kUserId;
    std::vector<Language> _offline;
    std::string _savedEndPoint;
    double _started = 0;
};

class LoopbackRequestFixture : public RequestFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(_server.IsRunning());
        RequestFixture::SetUp();
    }
    std::string ServerEndPoint() const override { return _server.EndPoint(); }
    int HeldCount() const override { return _server.HeldCount(); }
    void ReleaseServer() override { _server.Release(); }

    RequestTestServer _server;
};
