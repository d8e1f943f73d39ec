// Test support for the menu and the settings: the game scene on a headless host with the manual clock,
// the shipped assets in English, player data in a temporary folder, review requests counted in place of
// the store's prompt, haptics recorded, and helpers to step frames, find a screen's parts by name and read
// the popup stack. Nothing is open until a test opens it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/SystemLanguage.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioPlayLog.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/RectTransform.h"
#include "framework/Button.h"
#include "game/GameScene.h"
#include "game/haptics/VibrationManager.h"
#include "game/haptics/VibrationRecorder.h"
#include "game/language/LanguageInfoBank.h"
#include "game/lobby/GameplayMPLobbyPopup.h"
#include "game/lobby/testing/LobbyFixture.h"
#include "game/menu/MenuView.h"
#include "game/menu/SettingsPopup.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PopupController.h"
#include "game/popups/Toast.h"
#include "game/profile/ProfileGlass.h"
#include "game/round/GameConfig.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/Log.h"
#include "sdk/core/UserData.h"
#include "sdk/data/Localization.h"
#include "sdk/device/BaseInAppRating.h"
#include "sdk/device/InAppRating.h"
#include "sdk/support/HelpCenter.h"

// The online lobby without its round fetch, so pressing online reaches no game server.
class QuietOnlineLobby : public GameplayMPLobbyPopup {
public:
    void OnStartedOpening() override { Popup::OnStartedOpening(); }
};

// Reaches the lobbies' text check, which is static and needs no lobby running.
struct TextFit : LobbyFixture {
    using LobbyFixture::ExpectTextsFit;
    void TestBody() override {}
};

class MenuFixture : public ::testing::Test {
public:
    using Language = PlayerPrefsManager::Language;
    using Stack = std::vector<std::string>;

    static constexpr float kStep = 1.0f / 64.0f;

protected:
    // Counts review requests in place of the store's prompt.
    class CountingRating : public Zorv::Ostrel::Tools::Internal::BaseInAppRating {
    public:
        explicit CountingRating(int& count) : _count(count) {}
        void Request(System::Action<bool>) override { ++_count; }

    private:
        int& _count;
    };

    static std::filesystem::path ShippedAssets() {
        return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
               "assets";
    }

    void SetUp() override {
        _data = std::filesystem::temp_directory_path() /
                ("menu_test_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_data);
        std::filesystem::create_directories(_data);
        Engine::PlayerPrefs::Open(_data.string());
        Engine::ResourcePath::SetAssetsFolder(ShippedAssets());
        Engine::Resources::UnloadAll();
        Engine::Screen::SetResolution(750, 1334);
        Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
        Theme::SetCurrentForTests(nullptr);
        Zorv::Ostrel::Core::Log::SetLogRate(Zorv::Ostrel::Core::LogLevel::Error);
        Zorv::Ostrel::GameData::RemoteConfigManager::ResetForTests();
        Zorv::Ostrel::Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        LanguageInfoBank::ResetForTests();
        Localization::ResetForTests();
        GameConfig::ResetState();
        Zorv::Ostrel::Core::UserData::ResetForTests();
        Zorv::Ostrel::Core::ConnectionListener::ResetForTests();
        Zorv::TremorLoom::VibrationManager::ResetForTests();
        Zorv::TremorLoom::VibrationRecorder::Start();
        Zorv::Ostrel::Tools::Support::HelpCenter::ResetForTests();
        Zorv::Ostrel::Tools::InAppRating::SetInstanceForTests(
            std::make_unique<CountingRating>(_reviewRequests));
        ProfileGlass::ResetForTests();
        Toast::ResetForTests();
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::AudioPlayLog::Clear();
        PlayerPrefsManager::SetLanguage(Language::English);
        _reviewRequests = 0;
        _console.Clear();
    }

    void TearDown() override {
        PopupController::SetStackObserver({});
        if (_host) _host->Shutdown();
        _host.reset();
        _controller = nullptr;
        Engine::World::Reset();
        Engine::Time::Reset();
        Toast::ResetForTests();
        Zorv::TremorLoom::VibrationRecorder::Stop();
        Zorv::TremorLoom::VibrationManager::ResetForTests();
        Zorv::Ostrel::Tools::InAppRating::SetInstanceForTests(nullptr);
        Zorv::Ostrel::Tools::Support::HelpCenter::ResetForTests();
        Zorv::Ostrel::Core::ConnectionListener::ResetForTests();
        Zorv::Ostrel::Core::UserData::ResetForTests();
        GameConfig::ResetState();
        Localization::ResetForTests();
        LanguageInfoBank::ResetForTests();
        ProfileGlass::ResetForTests();
        Zorv::Ostrel::GameData::RemoteConfigManager::ResetForTests();
        Zorv::Ostrel::Core::Log::ResetForTests();
        Theme::SetCurrentForTests(nullptr);
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::Application::SetSystemLanguage(std::nullopt);
        Engine::Screen::Reset();
        Engine::AudioPlayLog::Clear();
        Engine::PlayerPrefs::Close();
        std::filesystem::remove_all(_data);
    }

    // A table's next case starts from a fresh fixture.
    void Restart() {
        TearDown();
        SetUp();
    }

    // Builds the game scene; the stored player data set before this is what its sound manager reads.
    void Boot() {
        GameScene::Register();
        _host = std::make_unique<Engine::HeadlessHost>(_clock);
        _host->Boot();
        _clock.Step(kStep);
        _controller = PopupController::Instance();
        ASSERT_TRUE(_controller);
        static const Engine::Template<GameplayMPLobbyPopup> quietLobby(
            "QuietOnlineLobby", [](Engine::GameObject& root) -> Engine::Ref<GameplayMPLobbyPopup> {
                root.AddComponent<Engine::RectTransform>();
                return root.AddComponent<QuietOnlineLobby>();
            });
        _controller->SetGameplayMPLobbyTemplate(quietLobby);
    }

    // The scene with the shipped menu open and still.
    Engine::Ref<MenuView> BootWithMenu() {
        Boot();
        if (!_controller) return nullptr;
        Engine::Ref<MenuView> menu = _controller->OpenMenu();
        Settle();
        return menu;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kStep);
    }
    // Past the end of a slide.
    void Settle() { Frames(40); }

    // The stack by type, bottom first.
    Stack StackNow() const {
        Stack names;
        for (const Engine::Ref<Popup>& popup : _controller->PopupStack()) names.push_back(NameOf(*popup));
        return names;
    }
    static std::string NameOf(const Popup& popup) {
        const Popup* open = &popup;
        if (dynamic_cast<const MenuView*>(open)) return "MenuView";
        if (dynamic_cast<const SettingsPopup*>(open)) return "SettingsPopup";
        if (dynamic_cast<const GameplayIntroPopup*>(open)) return "GameplayIntroPopup";
        if (dynamic_cast<const GameplayMPLobbyPopup*>(open)) return "GameplayMPLobbyPopup";
        if (dynamic_cast<const GameplaySPLobbyPopup*>(open)) return "GameplaySPLobbyPopup";
        if (dynamic_cast<const LanguageSelectionPopup*>(open)) return "LanguageSelectionPopup";
        if (dynamic_cast<const LeaderboardMenuPopup*>(open)) return "LeaderboardMenuPopup";
        return "other";
    }

    static Engine::GameObject* FindChild(Engine::Transform& root, std::string_view name) {
        for (int i = 0; i < root.ChildCount(); ++i) {
            Engine::Transform& child = root.GetChild(i);
            if (child.GetGameObject().Name() == name) return &child.GetGameObject();
            if (Engine::GameObject* found = FindChild(child, name)) return found;
        }
        return nullptr;
    }
    // Presses the screen's button `name` as a click would: only an active, interactable one reacts.
    static void Press(const Popup& popup, std::string_view name) {
        Engine::GameObject* object = FindChild(popup.GetTransform(), name);
        ASSERT_NE(nullptr, object) << name;
        Engine::Ref<Zorv::Tovak::View::Button> button = object->GetComponent<Zorv::Tovak::View::Button>();
        ASSERT_TRUE(button) << name;
        button->Press();
    }

    // Every active, non-empty text of the screen fits its rect, as the lobbies check theirs; how many
    // texts were measured.
    static int ExpectTextsFit(const Popup& popup, const std::string& what, bool unwrapped) {
        return TextFit::ExpectTextsFit(popup, what, unwrapped);
    }

    // The player can go online: the network answers and the profile bar has synced.
    void SetOnline(bool reachable, bool synced) {
        Zorv::Ostrel::Core::ConnectionListener::SetReachableForTests(reachable);
        if (_controller && _controller->ProfileGlass())
            _controller->ProfileGlass()->SetSyncedForTests(synced);
    }
    static void StoreProgress(int progress) {
        Engine::PlayerPrefs::SetInt(Zorv::Ostrel::Core::UserData::PROGRESS_KEY, progress);
    }

    std::filesystem::path _data;
    Engine::ManualClock _clock{kStep};
    std::unique_ptr<Engine::HeadlessHost> _host;
    Engine::Ref<PopupController> _controller;
    Engine::Console::Capture _console;
    int _reviewRequests = 0;
};
