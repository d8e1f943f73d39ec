// Test support for the lobbies and the introduction: the game scene (canvas, sound, round clock, popup
// controller) on GameServerFixture's headless host and game-server stand-in, the shipped assets in
// English, a plain menu at the bottom of the stack, and helpers to drive the stand-in's round clock, find
// a screen's parts by name and read the popup stack.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/SystemLanguage.h"
#include "engine/audio/AudioPlayLog.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/GameScene.h"
#include "game/gameplay/GameplayPopup.h"
#include "game/gameplay/LetterCell.h"
#include "game/gameplay/TouchArea.h"
#include "game/language/LanguageInfoBank.h"
#include "game/lobby/GameplayIntroPopup.h"
#include "game/lobby/GameplayMPLobbyPopup.h"
#include "game/lobby/GameplaySPLobbyPopup.h"
#include "game/look/SoundManager.h"
#include "game/player/Achievements.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PlainPopupTemplate.h"
#include "game/popups/PopupController.h"
#include "game/popups/Toast.h"
#include "game/profile/ProfilePopup.h"
#include "game/round/GameConfig.h"
#include "game/server/testing/GameServerFixture.h"
#include "sdk/ads/Ads.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/data/Localization.h"

class LobbyFixture : public GameServerFixture {
public:
    using Stack = std::vector<std::string>;

    // The end of a cycle of the stand-in, a little ahead of the base time.
    static constexpr double kCycleEnd = kBaseServerTime + 240.0;

protected:
    void SetUp() override {
        _randomState = Engine::Random::GetState();
        GameServerFixture::SetUp();
        Engine::ResourcePath::SetAssetsFolder(
            std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
            "assets");
        Engine::Screen::SetResolution(750, 1334);
        Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
        Localization::ResetForTests();
        Theme::SetCurrentForTests(nullptr);
        Toast::ResetForTests();
        GameConfig::ResetState();
        Zorv::Ostrel::Monetization::Ads::ResetForTests();
        LanguageInfoBank::ResetForTests();
        PlayerPrefsManager::SetLanguage(Language::English);
        ProfilePopup::UpdateNeeded = false;
        Achievements::StartCallLogForTests();
        Engine::Object::DestroyImmediate(&_popups->GetGameObject());
        GameScene::Build();
        _popups = PopupController::Instance();
        ASSERT_TRUE(_popups);
        _popups->SetMenuTemplate(MenuTemplate());
        _popups->OpenMenu();
        Step();
    }

    void TearDown() override {
        GameServerFixture::TearDown();
        Achievements::StopCallLogForTests();
        GameConfig::ResetState();
        Toast::ResetForTests();
        Zorv::Ostrel::Monetization::Ads::ResetForTests();
        LanguageInfoBank::ResetForTests();
        Localization::ResetForTests();
        ProfilePopup::UpdateNeeded = false;
        Theme::SetCurrentForTests(nullptr);
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::Application::SetSystemLanguage(std::nullopt);
        Engine::Screen::Reset();
        Engine::Input::Reset();
        Engine::AudioPlayLog::Clear();
        Engine::Random::SetState(_randomState);
    }

    static const Engine::Template<MenuView>& MenuTemplate() {
        static const Engine::Template<MenuView> value = PlainPopupTemplate::Make<MenuView>("LobbyTestMenu");
        return value;
    }

    // --- Frames and clocks ---

    void Frames(int count) {
        for (int i = 0; i < count; ++i) Step();
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 64.0 + 0.5)); }
    // Steps frames until `done` holds, for at most `limit` seconds of manual time; whether it held.
    bool RunUntil(const std::function<bool()>& done, double limit = 5.0) {
        for (double passed = 0.0; !done(); passed += kFrame) {
            if (passed > limit) return false;
            Step();
        }
        return true;
    }
    // The stand-in's round has `secondsLeft` of its cycle left now.
    void ServerAt(double secondsLeft) { SetServerTime(kCycleEnd - secondsLeft); }
    // The current round's clock and the stand-in's at `secondsLeft`, without a tick.
    void StandAt(double secondsLeft) {
        if (GameConfig::Data()) GameConfig::Data()->timeRemaining = secondsLeft;
        ServerAt(secondsLeft);
    }
    // Steps frames until the round clock reads `until` whole seconds (unclamped); `onTick` sees each new
    // whole second after the frame that reached it.
    void RunClock(std::int64_t until, const std::function<void(std::int64_t)>& onTick = {}) {
        std::int64_t shown = GameConfig::GetTimeRemainingUnclamped();
        const std::int64_t limit = (shown - until + 2) * 64;
        for (std::int64_t frame = 0; shown > until && frame < limit; ++frame) {
            Step();
            const std::int64_t now = GameConfig::GetTimeRemainingUnclamped();
            if (now == shown) continue;
            shown = now;
            if (onTick) onTick(now);
        }
        EXPECT_LE(shown, until) << "the clock stopped";
    }
    // Until the top popup's slide is over.
    bool SettleTop(double limit = 2.0) {
        return RunUntil(
            [&] {
                Engine::Ref<Popup> top = _popups->Top();
                return top && top->InputBlocker() && !top->InputBlocker()->IsActiveSelf();
            },
            limit);
    }

    // --- What the tests look at ---

    Stack StackNow() const {
        Stack names;
        for (const Engine::Ref<Popup>& popup : _popups->PopupStack()) {
            Popup* open = popup.Get();
            if (dynamic_cast<MenuView*>(open))
                names.push_back("MenuView");
            else if (dynamic_cast<GameplayPopup*>(open))
                names.push_back("GameplayPopup");
            else if (dynamic_cast<GameplayMPLobbyPopup*>(open))
                names.push_back("GameplayMPLobbyPopup");
            else if (dynamic_cast<GameplaySPLobbyPopup*>(open))
                names.push_back("GameplaySPLobbyPopup");
            else if (dynamic_cast<GameplayIntroPopup*>(open))
                names.push_back("GameplayIntroPopup");
            else
                names.push_back("other");
        }
        return names;
    }
    int Count(const std::string& name) const {
        int count = 0;
        for (const std::string& open : StackNow()) count += open == name ? 1 : 0;
        return count;
    }

    static Engine::GameObject* FindChild(Engine::Transform& root, std::string_view name) {
        for (int i = 0; i < root.ChildCount(); ++i) {
            Engine::Transform& child = root.GetChild(i);
            if (child.GetGameObject().Name() == name) return &child.GetGameObject();
            if (Engine::GameObject* found = FindChild(child, name)) return found;
        }
        return nullptr;
    }
    static Engine::Ref<Zorv::Tovak::View::Button> ButtonNamed(const Popup& popup, std::string_view name) {
        Engine::GameObject* object = FindChild(popup.GetTransform(), name);
        EXPECT_NE(nullptr, object) << name;
        return object ? object->GetComponent<Zorv::Tovak::View::Button>() : nullptr;
    }
    // Presses a button as a click would: only an active, interactable one reacts.
    static void Press(const Popup& popup, std::string_view name) {
        Engine::Ref<Zorv::Tovak::View::Button> button = ButtonNamed(popup, name);
        ASSERT_TRUE(button) << name;
        button->Press();
    }

    static void CollectTexts(Engine::Transform& root, std::vector<Engine::Ref<Engine::Text>>& texts) {
        for (const Engine::Ref<Engine::Text>& text : root.GetGameObject().GetComponents<Engine::Text>())
            texts.push_back(text);
        for (int i = 0; i < root.ChildCount(); ++i) CollectTexts(root.GetChild(i), texts);
    }
    // Every active, non-empty text of the screen fits its rect: its wrapped height always, and with
    // `unwrapped` a one-line label's width too, and a label that never wraps always; a best-fit text measured
    // at the size it is shown at. Returns how many texts were measured.
    static int ExpectTextsFit(const Popup& popup, const std::string& what, bool unwrapped) {
        std::vector<Engine::Ref<Engine::Text>> texts;
        CollectTexts(popup.GetTransform(), texts);
        int checked = 0;
        for (const Engine::Ref<Engine::Text>& text : texts) {
            if (!text->IsActiveAndEnabled() || text->GetText().empty()) continue;
            ++checked;
            const Engine::Rect rect = dynamic_cast<Engine::RectTransform&>(text->GetTransform()).Rect();
            const float size = text->FontSize();
            if (text->ResizeTextForBestFit()) text->SetFontSize(text->AppliedFontSize());
            const float width = text->PreferredWidth();
            const float height = text->PreferredHeight();
            text->SetFontSize(size);
            const std::string label = what + ": " + text->GetGameObject().Name() + " of " +
                                      text->GetTransform().Parent()->GetGameObject().Name() + " \"" +
                                      text->GetText() + "\"";
            // A paragraph (a rect of two lines or more) wraps by design.
            const bool line = rect.height < 2.0f * text->AppliedFontSize() * 1.15f;
            const bool oneLine = text->HorizontalOverflow() == Engine::HorizontalWrapMode::Overflow;
            if ((unwrapped && line) || oneLine) {
                EXPECT_LE(width, rect.width + 0.5f) << label;
            }
            EXPECT_LE(height, rect.height + 0.5f) << label;
        }
        return checked;
    }

protected:
    // --- Touch and analytics ---

    static Engine::Vector2 CentreOf(const Engine::Transform& transform) {
        const auto corners = dynamic_cast<const Engine::RectTransform&>(transform).GetWorldCorners();
        return {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
    }
    // A finger down on the middle of the screen's part `name` in one frame and up in the next, through
    // the event system, so only what a real tap reaches reacts.
    void TapOn(const Popup& popup, std::string_view name) {
        Engine::GameObject* object = FindChild(popup.GetTransform(), name);
        ASSERT_NE(nullptr, object) << name;
        const Engine::Vector2 at = CentreOf(object->GetTransform());
        Engine::Input::QueueEvent(Engine::InputEvent::TouchDown(1, at));
        Step();
        Engine::Input::QueueEvent(Engine::InputEvent::TouchUp(1, at));
        Step();
    }
    // Drags `word` through the round screen's touch areas along the screen's own path for it, a cell
    // every three frames, lets go on the last cell and waits out the judged word's blink; whether the
    // word had a path.
    bool TraceWord(GameplayPopup& screen, const std::string& word) {
        std::vector<Engine::Ref<LetterCell>> path;
        screen.SearchWord(path, word);
        if (path.empty()) return false;
        for (std::size_t i = 0; i < path.size(); ++i) {
            const Engine::Vector2 at = CentreOf(path[i]->Touch()->GetTransform());
            Engine::Input::QueueEvent(i == 0 ? Engine::InputEvent::TouchDown(1, at)
                                             : Engine::InputEvent::TouchMove(1, at));
            Frames(3);
        }
        Engine::Input::QueueEvent(
            Engine::InputEvent::TouchUp(1, CentreOf(path.back()->Touch()->GetTransform())));
        Step();
        return RunUntil([&] { return !screen.IsAnimating(); }, 1.0);
    }
    // The analytics events recorded under `name`, in order, and a parameter's value as JSON ("\"Online\"",
    // 2) or "absent".
    static std::vector<Zorv::Ostrel::GameData::Analytics::RecordedEvent> EventsNamed(std::string_view name) {
        std::vector<Zorv::Ostrel::GameData::Analytics::RecordedEvent> found;
        for (const auto& event : Zorv::Ostrel::GameData::Analytics::RecordedEvents()) {
            if (event.name == name) found.push_back(event);
        }
        return found;
    }
    static std::string ParamJson(const Zorv::Ostrel::GameData::Analytics::RecordedEvent& event,
                                 std::string_view key) {
        for (const auto& parameter : event.parameters) {
            if (parameter.Key() == key) return parameter.ValueJson();
        }
        return "absent";
    }

private:
    Engine::Random::State _randomState{};
};
