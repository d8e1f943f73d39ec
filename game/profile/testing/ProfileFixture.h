// Test support for the profile bar and screen: a request fixture (the game-server stand-in, or the
// loopback transport for scripted answers) with the shipped theme and sprites, the request sources
// reading the stored language and id as the game does, the friend list, the shipped avatars, a bare
// language selection screen, and helpers for the bar, the analytics events and the frames.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/RectTransform.h"
#include "game/language/LanguageSelectionPopup.h"
#include "game/player/FriendsManager.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PlainPopupTemplate.h"
#include "game/popups/PopupController.h"
#include "game/profile/AvatarController.h"
#include "game/profile/ProfileGlass.h"
#include "game/profile/ProfilePopup.h"
#include "game/server/RequestSources.h"
#include "game/server/testing/GameServerFixture.h"
#include "game/server/testing/RequestFixture.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/PeriodicUpdater.h"

template <class Base>
class ProfileFixtureOf : public Base {
public:
    using Language = PlayerPrefsManager::Language;
    using Event = Zorv::Ostrel::GameData::Analytics::RecordedEvent;

protected:
    static std::filesystem::path ShippedAssets() {
        return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
               "assets";
    }

    void SetUp() override {
        Engine::ResourcePath::SetAssetsFolder(ShippedAssets());
        Engine::Resources::UnloadAll();
        Theme::SetCurrentForTests(nullptr);
        ProfileGlass::ResetForTests();
        ProfilePopup::UpdateNeeded = false;
        Base::SetUp();
        // As the game reads them: the stored language and that language's stored id.
        RequestSources::SetForTests({
            [] { return PlayerPrefsManager::GetLanguage(); },
            [] { return PlayerPrefsManager::GetUserId(); },
            [](Language language) -> std::optional<std::string> {
                if (language == Language::English) return "en";
                if (language == Language::German) return "de";
                return std::nullopt;
            },
            [](Language language) { return language == Language::English || language == Language::German; },
        });
        PlayerPrefsManager::SetLanguage(Language::English);
        Engine::GameObject::Create("FriendsManager")->AddComponent<FriendsManager>();
        static const Engine::Template<LanguageSelectionPopup> bareSelection(
            "BareLanguageSelection", [](Engine::GameObject& root) -> Engine::Ref<LanguageSelectionPopup> {
                root.AddComponent<Engine::RectTransform>();
                return root.AddComponent<LanguageSelectionPopup>();
            });
        this->_popups->SetLanguageSelectionTemplate(bareSelection);
    }

    void TearDown() override {
        Base::TearDown();
        Zorv::Ostrel::Core::PeriodicUpdater::ResetForTests();
        Zorv::Ostrel::Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        ProfilePopup::UpdateNeeded = false;
        ProfileGlass::ResetForTests();
        Theme::SetCurrentForTests(nullptr);
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
    }

    // The shipped avatars "1" to "12".
    void AddShippedAvatars() { Engine::Instantiate(AvatarController::Template(), nullptr); }

    // The scene's strip with its bar, wired to the controller as the scene wires it.
    Engine::Ref<ProfileGlass> AddBar() {
        Engine::Ref<Engine::GameObject> strip = Engine::GameObject::Create("ProfileGlass");
        Engine::Ref<Engine::RectTransform> rect = strip->AddComponent<Engine::RectTransform>();
        rect->SetAnchorMin({0.0f, 1.0f});
        rect->SetAnchorMax({1.0f, 1.0f});
        rect->SetPivot({0.5f, 1.0f});
        rect->SetSizeDelta({0.0f, ProfileGlass::STRIP_HEIGHT});
        Engine::Ref<ProfileGlass> bar = strip->AddComponent<ProfileGlass>();
        this->_popups->SetProfileGlass(bar);
        return bar;
    }

    // A screen under the profile, so closing the profile is a real close (the last popup stays).
    void OpenBase() { this->_popups->OpenPopup(PlainPopupTemplate::Make<Popup>("ProfileTestBase")); }

    // Steps until `done` holds, at most `frames` frames; whether it held.
    template <class Done>
    bool StepUntilDone(Done done, int frames = 400) {
        for (int i = 0; i < frames && !done(); ++i) this->Step();
        return done();
    }
    // Steps past a slide, every answer in flight and a failure's least wait.
    void Settle(int frames = 100) {
        for (int i = 0; i < frames; ++i) this->Step();
    }

    static std::vector<Event> Events(std::string_view name) {
        std::vector<Event> found;
        for (const Event& event : Zorv::Ostrel::GameData::Analytics::RecordedEvents())
            if (event.name == name) found.push_back(event);
        return found;
    }
    // "key: value" per parameter, in order, as the codec writes the values.
    static std::vector<std::string> Parameters(const Event& event) {
        std::vector<std::string> texts;
        for (const auto& parameter : event.parameters) texts.push_back(parameter.ToString());
        return texts;
    }
};

using ProfileServerFixture = ProfileFixtureOf<GameServerFixture>;
using ProfileLoopbackFixture = ProfileFixtureOf<LoopbackRequestFixture>;
