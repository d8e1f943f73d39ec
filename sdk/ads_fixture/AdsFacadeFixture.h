// Test fixture of the ads facade, shared by its tests in both test binaries: a fresh preference store in
// a folder of the test's own, remote values through the admin overrides, analytics recorded, Info lines
// captured, and every state the facade reads (progress, admin switches, banner settings) put back around
// each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "engine/testing/TestFolder.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/Ads.h"
#include "sdk/ads/BannerConfig.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/UserData.h"

namespace Zorv::Ostrel::Monetization::Testing {

class AdsFacadeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = Engine::Testing::FreshTestFolder("ads_facade");
        Engine::PlayerPrefs::Open(_folder.string());
        ResetState();
        Core::Log::SetLogRate(Core::LogLevel::Info);
        GameData::Analytics::StartRecordingForTests();
        _console.Clear();
    }
    void TearDown() override {
        ResetState();
        GameData::Analytics::ResetForTests();
        Engine::PlayerPrefs::Close();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    // Everything, the stored preferences too.
    static void ResetState() {
        if (Engine::PlayerPrefs::IsOpen()) Engine::PlayerPrefs::DeleteAll();
        Ads::ResetForTests();
        Core::UserData::ResetForTests();
        Admin::SuperUser::ResetForTests();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        GameData::RemoteConfigManager::ResetForTests();
        BannerConfig::ResetForTests();
        Core::Log::ResetForTests();
    }

    // The remote value of `key` from now on.
    static void SetRemote(const std::string& key, const std::string& value) {
        Admin::RemoteConfigPanel::ModifiedParametersDict().Set(key, value);
    }
    // Stores the progress without the admin mode's permission to go down: only for a fresh store.
    static void StoreProgress(int progress) {
        Engine::PlayerPrefs::SetInt(Core::UserData::PROGRESS_KEY, progress);
    }
    static std::vector<std::string> Mediations() {
        std::vector<std::string> names;
        for (const AdType format : {AdType::Banner, AdType::Inter, AdType::Rewarded}) {
            const std::string* name = Ads::ActiveMediations.Find(format);
            names.push_back(name != nullptr ? *name : "(none)");
        }
        return names;
    }

    // Log lines under `tag`, message only (first line).
    std::vector<std::string> Lines(const std::string& tag) const {
        std::vector<std::string> lines;
        const std::string prefix = "OSTREL/" + tag + ": ";
        for (const auto& entry : _console.Entries()) {
            if (entry.text.rfind(prefix, 0) != 0) continue;
            const std::string message = entry.text.substr(prefix.size());
            lines.push_back(message.substr(0, message.find('\n')));
        }
        return lines;
    }
    // The recorded events with that name, each as "key=json;key=json".
    static std::vector<std::string> Events(const std::string& name) {
        std::vector<std::string> found;
        for (const auto& event : GameData::Analytics::RecordedEvents()) {
            if (event.name != name) continue;
            std::string text;
            for (const auto& parameter : event.parameters) {
                if (!text.empty()) text += ";";
                text += parameter.Key() + "=" + parameter.ValueJson();
            }
            found.push_back(text);
        }
        return found;
    }

    std::filesystem::path _folder;
    Engine::Console::Capture _console;
};

}  // namespace Zorv::Ostrel::Monetization::Testing
