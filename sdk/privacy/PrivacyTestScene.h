// Test fixture of the privacy popups: a headless host on the manual clock with two scenes (build index 0
// and 1), the shipped assets and templates, a fresh preference store in a temporary folder, the log at
// Info, analytics recorded, and every privacy facade reset around each test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioPlayLog.h"
#include "engine/ui/Theme.h"
#include "engine/ui/widgets/UiButton.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/DeveloperData.h"
#include "sdk/core/Log.h"
#include "sdk/core/OstrelData.h"
#include "sdk/core/ResourceData.h"
#include "sdk/core/UIElements.h"
#include "sdk/data/InternalLocalization.h"
#include "sdk/device/GeoLocation.h"
#include "sdk/privacy/GdprManager.h"
#include "sdk/privacy/PrivacyNoticeManager.h"
#include "sdk/testing/SdkSceneTest.h"

namespace Zorv::Ostrel::Privacy::Testing {

class PrivacyTestScene : public Ostrel::Testing::SdkSceneTest {
protected:
    void BeforeBoot() override {
        ResetFacades();
        Engine::SceneManager::RegisterScene("First", [this] { BuildScene(); });
        Engine::SceneManager::RegisterScene("Second", [this] { BuildScene(); });
    }
    void AfterBoot() override {
        Core::Log::SetLogRate(Core::LogLevel::Info);
        GameData::Analytics::StartRecordingForTests();
        Engine::AudioPlayLog::Clear();
    }
    void AfterShutdown() override {
        ResetFacades();
        GameData::Analytics::ResetForTests();
    }

    // What each scene holds besides the popups (nothing unless a test says).
    virtual void BuildScene() {}

    static void ResetFacades() {
        GdprManager::ResetForTests();
        Internal::PrivacyNoticeManager::ResetForTests();
        Tools::GeoLocation::ResetForTests();
        Core::Internal::UIElements::ResetForTests();
        Core::Internal::CoroutineManager::ResetForTests();
        Core::DeveloperData::ResetForTests();
        Core::ResourceData::ResetForTests();
        Core::OstrelData::ResetForTests();
        Tools::Internal::InternalLocalization::ResetForTests();
    }

    // Loads the scene of `buildIndex` (at the end of the next frame) and steps into it.
    void EnterScene(int buildIndex) {
        Engine::SceneManager::LoadScene(buildIndex);
        Frames(2);
    }

    // The loaded developer settings, changed in place for one test (the fixture forgets them after).
    static Core::DeveloperData& Developer() {
        return const_cast<Core::DeveloperData&>(Core::DeveloperData::Instance());
    }
    static Core::ResourceData& Resource() {
        return const_cast<Core::ResourceData&>(Core::ResourceData::Instance());
    }

    // The button object `name` anywhere under `root`.
    static Engine::Ref<Engine::UiButton> ButtonNamed(const Engine::GameObject& root,
                                                     const std::string& name) {
        Engine::Ref<Engine::GameObject> found = ObjectNamed(root, name);
        return found ? found->GetComponent<Engine::UiButton>() : Engine::Ref<Engine::UiButton>();
    }
    // The object `name` under `root` (or `root` itself), depth first.
    static Engine::Ref<Engine::GameObject> ObjectNamed(const Engine::GameObject& root,
                                                       const std::string& name) {
        if (root.Name() == name)
            return Engine::Ref<Engine::GameObject>(const_cast<Engine::GameObject*>(&root));
        for (Engine::Transform* child : root.GetTransform().Children()) {
            if (Engine::Ref<Engine::GameObject> found = ObjectNamed(child->GetGameObject(), name))
                return found;
        }
        return {};
    }

    // Lines written under `tag` ("OSTREL/<tag>: ..."), without their time stamps.
    std::vector<std::string> LogLines(const std::string& tag) const {
        std::vector<std::string> lines;
        const std::string prefix = "OSTREL/" + tag + ": ";
        for (const auto& entry : _console.Entries()) {
            if (entry.text.rfind(prefix, 0) != 0) continue;
            const std::string message = entry.text.substr(prefix.size());
            lines.push_back(message.substr(0, message.find('\n')));
        }
        return lines;
    }
    int ClickSounds() const {
        int plays = 0;
        for (const auto& entry : Engine::AudioPlayLog::Entries()) {
            if (entry.action == "play" && entry.clip == "sounds/click") ++plays;
        }
        return plays;
    }
};

}  // namespace Zorv::Ostrel::Privacy::Testing
