/*
 * Drives the menu through the fixture's popup controller and checks its effects: the stack, stored
 * preferences, the places of header and logo, music and pictures. Stored values are written before
 * the menu opens, because it reads them while being created or opened. Tests built on a Case table
 * end each round with Restart, so no case inherits the state of the one before. Where a slide
 * matters, a test either calls the menu's progress hooks itself or steps frames and checks each
 * one; elsewhere Settle comes before the final state is read.
 */
#include "game/menu/MenuView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/canvas/Image.h"
#include "game/look/SoundManager.h"
#include "game/menu/testing/MenuFixture.h"
#include "runtime/Enum.h"
#include "runtime/Exception.h"

namespace {

using Engine::Ref;
namespace fs = std::filesystem;

// Adds short readings of places: anchored y for what the menu sets, world x for what it has to
// hold still, and the popup's anchored x for the slide itself.
class MenuViewTest : public MenuFixture {
protected:
    Ref<Engine::RectTransform> Logo() const { return _controller->LogoRectTransform(); }
    float LogoY() const { return Logo()->AnchoredPosition().y; }
    float HudY(const MenuView& menu) const { return menu.HudRect()->AnchoredPosition().y; }
    float HudWorldX(const MenuView& menu) const { return menu.HudRect()->Position().x; }
    // The cast to a reference throws if the transform is not a RectTransform, so a wrong setup
    // fails loudly.
    static float PopupX(const Popup& popup) {
        return dynamic_cast<const Engine::RectTransform&>(popup.GetTransform()).AnchoredPosition().x;
    }
};

TEST_F(MenuViewTest, TheReviewIsAskedOnceAfterTheTenthRound) {
    struct Case {
        const char* what;
        int progress;
        std::optional<int> storedLevel;
        bool reopen;
        int requests;
        int storedAfter;
    };
    // An absent level means the preference was never written and has to act like 0. The rows cover
    // both sides of the threshold, 9 and 10, and levels stored earlier.
    const Case cases[] = {
        {"nine rounds", 9, std::nullopt, false, 0, 0},
        {"ten rounds", 10, 0, false, 1, 10},
        // The progress itself is kept, not the threshold.
        {"fifteen rounds", 15, std::nullopt, false, 1, 15},
        {"reopened", 15, std::nullopt, true, 1, 15},
        {"asked before", 15, 10, false, 0, 10},
        {"a negative stored level counts as asked", 15, -1, false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Progress and level must be in place before the boot, as the menu looks at them once, in
        // OnCreate.
        StoreProgress(c.progress);
        if (c.storedLevel) PlayerPrefsManager::SetLastReviewLevel(*c.storedLevel);
        BootWithMenu();
        if (c.reopen) {
            // A later visit of the root: the language selection's submit over a fresh stack opens
            // another menu.
            _controller->OpenLanguageSelection();
            Settle();
            // Closing the old menu makes OpenMenu create a second one, whose OnCreate runs the
            // review check again: progress 15 passes, but the stored 15 is not 0, so the count
            // stays at 1.
            _controller->Close<MenuView>();
            _controller->OpenMenu();
            Settle();
        }
        EXPECT_EQ(_reviewRequests, c.requests);
        EXPECT_EQ(PlayerPrefsManager::GetLastReviewLevel(), c.storedAfter);
        Restart();
    }
}

TEST_F(MenuViewTest, EachButtonOpensItsScreenOnlyWhenItMay) {
    struct Case {
        const char* button;
        bool reachable, synced, firstGame;
        std::optional<GameMode> mode;  // none: left as it was
        const char* opened;            // the new top; "" when nothing opens
        bool firstGameAfter;
        int warnings;
    };
    // Each online button is tried with one of the two conditions missing at a time. The refused
    // online presses must also keep the first-game mark, or the intro would be lost; the solo rows
    // show that this button ignores the connection.
    const Case cases[] = {
        {"OnlineButton", true, true, true, GameMode::Online, "GameplayIntroPopup", false, 0},
        {"OnlineButton", true, true, false, GameMode::Online, "GameplayMPLobbyPopup", false, 0},
        {"OnlineButton", false, true, true, std::nullopt, "", true, 0},
        {"OnlineButton", true, false, true, std::nullopt, "", true, 0},
        {"LeaderboardButton", true, true, true, std::nullopt, "LeaderboardMenuPopup", true, 0},
        {"LeaderboardButton", false, true, true, std::nullopt, "", true, 0},
        {"LeaderboardButton", true, false, true, std::nullopt, "", true, 0},
        {"SoloButton", false, false, true, GameMode::Solo, "GameplaySPLobbyPopup", true, 0},
        {"SoloButton", true, true, false, GameMode::Solo, "GameplaySPLobbyPopup", false, 0},
        {"FlagButton", false, false, true, std::nullopt, "LanguageSelectionPopup", true, 0},
        {"SettingsButton", false, false, true, std::nullopt, "SettingsPopup", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.reachable ? " reachable" : " unreachable") +
                     (c.synced ? " synced" : " unsynced") + (c.firstGame ? " first game" : ""));
        // A fresh start counts as the first game, so only the other cases need a call.
        if (!c.firstGame) PlayerPrefsManager::CompleteFirstGame();
        Ref<MenuView> menu = BootWithMenu();
        ASSERT_TRUE(menu);
        // Set after the menu is up, because the connection is checked at the press and not at
        // creation.
        SetOnline(c.reachable, c.synced);
        EXPECT_EQ(menu->CheckOnline(), c.reachable && c.synced);
        // A mode that no menu button sets, so finding it afterwards proves the press left the mode
        // alone.
        GameConfig::SetMode(GameMode::PassAndPlay);
        // Drops lines from the boot, so that only warnings caused by the press are counted.
        _console.Clear();
        Press(*menu, c.button);
        Settle();
        EXPECT_EQ(GameConfig::Mode(), c.mode.value_or(GameMode::PassAndPlay));
        // An empty name stands for a refused press: the menu must then still be alone on the
        // stack.
        const Stack expected =
            *c.opened == '\0' ? Stack{"MenuView"} : Stack{"MenuView", std::string(c.opened)};
        EXPECT_EQ(StackNow(), expected);
        EXPECT_EQ(PlayerPrefsManager::IsFirstGame(), c.firstGameAfter);
        EXPECT_EQ(_console.WarningLines().size(), static_cast<std::size_t>(c.warnings));
        Restart();
    }
}

TEST_F(MenuViewTest, TheHeaderRisesWithTheSlideAndTheLogoFollowsFromTheSecondOpening) {
    Ref<MenuView> menu;
    Boot();
    // Read before the menu exists, as the place the first opening must not change.
    const float untouched = LogoY();
    // The logo's height with the header fully up, -8.33, and half way, -29.17.
    const float raised = 100.0f / 2.4f - 50.0f;
    const float half = 50.0f / 2.4f - 50.0f;
    struct Step {
        const char* phase;
        float progress;
        float hudY;
        float logoY;
    };
    // First opening (the logo stays where the loader left it), a closing (another screen opens over the
    // menu), and the second opening (the screen over it closes).
    const Step first[] = {{"first", 0.0f, 100.0f, untouched},
                          {"first", 0.5f, 50.0f, untouched},
                          {"first", 1.0f, 0.0f, untouched}};
    const Step closing[] = {
        {"closing", 0.0f, 0.0f, -50.0f}, {"closing", 0.5f, 50.0f, half}, {"closing", 1.0f, 100.0f, raised}};
    const Step second[] = {
        {"second", 0.0f, 100.0f, raised}, {"second", 0.5f, 50.0f, half}, {"second", 1.0f, 0.0f, -50.0f}};
    // Calls the hook directly with a fixed progress. No frame runs between these calls, so the
    // popup's own animation can't change the values in between.
    auto check = [&](const Step& step, bool opening) {
        SCOPED_TRACE(std::string(step.phase) + " at " + std::to_string(step.progress));
        if (opening) {
            menu->WhileOpening(step.progress);
        } else {
            menu->WhileClosing(step.progress);
        }
        EXPECT_FLOAT_EQ(HudY(*menu), step.hudY);
        EXPECT_FLOAT_EQ(LogoY(), step.logoY);
        EXPECT_FLOAT_EQ(Logo()->AnchoredPosition().x, 0.0f);
    };

    menu = _controller->OpenMenu();
    ASSERT_TRUE(menu);
    // OpenMenu has started the opening but not finished it, so the first-opening flag is still
    // false for all three steps.
    for (const Step& step : first) check(step, true);
    Settle();
    EXPECT_TRUE(menu->FirstOpenCompleted());
    EXPECT_FLOAT_EQ(LogoY(), untouched);

    // The menu starts to close as the settings open. The flag is now set, so at progress 0 the
    // logo is already expected at -50 instead of its untouched place.
    _controller->OpenSettings();
    for (const Step& step : closing) check(step, false);
    // Letting the real slide finish checks the completion hook too: it has to end on the same
    // values as progress 1.
    Settle();
    EXPECT_FLOAT_EQ(HudY(*menu), 100.0f);
    EXPECT_FLOAT_EQ(LogoY(), raised);

    _controller->CloseLast();
    for (const Step& step : second) check(step, true);
    Settle();
    EXPECT_FLOAT_EQ(HudY(*menu), 0.0f);
    EXPECT_FLOAT_EQ(LogoY(), -50.0f);
}

TEST_F(MenuViewTest, TheHeaderKeepsItsWorldXWhileTheMenuSlidesAndAfterTheWindowResizes) {
    // The menu slides in, away under the settings and back; the screen is resized while the menu is on
    // top or while it is hidden. The header's middle stays at the screen's middle all along.
    struct Case {
        const char* what;
        std::optional<int> resizeWhileOnTopTo;
        std::optional<int> resizeWhileHiddenTo;
    };
    const Case cases[] = {
        {"one size", std::nullopt, std::nullopt},
        {"resized on top", 1080, std::nullopt},
        {"resized while hidden", std::nullopt, 540},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        // The screen width in pixels that every case starts with; a resize below updates it, and
        // with it the expected middle.
        int width = 750;
        // The furthest places the menu itself reaches. They prove at the end that it moved while
        // the header stood still.
        float leftmost = 0.0f, rightmost = 0.0f;
        Ref<MenuView> menu;
        // Checks every frame, not just the end, since a header carried along by the slide would be
        // back in place once the slide is over. A failed assertion leaves only this lambda, so the
        // rest of the case still runs.
        auto watch = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                Frames(1);
                ASSERT_NEAR(HudWorldX(*menu), width / 2.0f, 0.01f)
                    << "frame " << i << " at x " << PopupX(*menu);
                leftmost = std::min(leftmost, PopupX(*menu));
                rightmost = std::max(rightmost, PopupX(*menu));
            }
        };
        menu = _controller->OpenMenu();
        // On the 750-pixel screen the middle is 375. A value read after the slide had begun would
        // include the menu's offset.
        EXPECT_FLOAT_EQ(menu->InitialHudPosX(), 375.0f) << "taken before the slide moved the menu";
        watch(40);
        if (c.resizeWhileOnTopTo) {
            width = *c.resizeWhileOnTopTo;
            Engine::Screen::SetResolution(width, 1334);
            // Gives the new size one frame to reach the layout before the next slide is watched.
            Frames(1);
        }
        _controller->OpenSettings();
        watch(40);
        if (c.resizeWhileHiddenTo) {
            // A hidden menu gets no size notice, so the resting x is still 375 here. The next
            // opening must notice the changed width and measure again, giving 270.
            width = *c.resizeWhileHiddenTo;
            Engine::Screen::SetResolution(width, 1334);
            Frames(1);
        }
        _controller->CloseLast();
        watch(40);
        // Half of the final width: 375, 540 or 270 for the three cases.
        EXPECT_FLOAT_EQ(menu->InitialHudPosX(), width / 2.0f);
        // The menu itself did slide both ways.
        EXPECT_LT(leftmost, -300.0f);
        EXPECT_GT(rightmost, 300.0f);
        Restart();
    }
}

TEST_F(MenuViewTest, TheFlagButtonShowsTheStoredFlagOfTheLanguage) {
    struct Case {
        Language language;
        int flagIndex;
        bool withoutFlags;
        const char* sprite;
    };
    // Index 1 picks the second English flag, while 5 and -1 lie outside the list and fall back to
    // the first.
    const Case cases[] = {
        {Language::English, 1, false, "flags/en_1"},
        {Language::English, 5, false, "flags/en_0"},
        {Language::English, -1, false, "flags/en_0"},
        {Language::German, 0, false, "flags/de_0"},
        // Without flags the template's own picture stays.
        {Language::German, 0, true, "flags/en_0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sprite) + " for index " + std::to_string(c.flagIndex));
        PlayerPrefsManager::SetLanguage(c.language);
        PlayerPrefsManager::SetLanguageFlagIndex(c.flagIndex);
        Boot();
        // Has to come after the boot, which provides the bank, and before OpenMenu, which picks
        // the flag as the opening starts.
        if (c.withoutFlags) LanguageInfoBank::Instance()->GetLanguageInfo(c.language)->SetFlags({});
        Ref<MenuView> menu = _controller->OpenMenu();
        ASSERT_TRUE(menu);
        // Compares sprite pointers, so it relies on LoadSprite giving the same object for the same
        // name.
        EXPECT_EQ(menu->FlagImage()->GetSprite(), Engine::Resources::LoadSprite(c.sprite));
        Restart();
    }
}

TEST_F(MenuViewTest, MusicPlaysByTheStoredSettingWhenTheMenuIsCreated) {
    struct Case {
        std::optional<int> stored;
        bool playing;
    };
    // Of the values tried only 1 means on; 0, 2 and an absent setting all leave the music silent.
    for (const Case& c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{std::nullopt, false}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing stored");
        // Written as a raw number under the key, because SetMusic takes a bool and could not store
        // 2.
        if (c.stored) Engine::PlayerPrefs::SetInt(PlayerPrefsManager::MUSIC_KEY, *c.stored);
        Boot();
        const Ref<Engine::AudioSource> music = SoundManager::Instance()->MusicSource();
        ASSERT_TRUE(music);
        EXPECT_FALSE(music->IsPlaying()) << "only the menu starts the music";
        _controller->OpenMenu();
        // Checked without waiting: the setting is applied as the menu is created, not when its
        // slide ends.
        EXPECT_EQ(music->IsPlaying(), c.playing);
        Restart();
    }
}

TEST_F(MenuViewTest, TheProfileBarOpensWithTheMenuAndClosesWhenItLeaves) {
    Boot();
    const Ref<ProfileGlass> glass = _controller->ProfileGlass();
    ASSERT_TRUE(glass);
    EXPECT_FALSE(glass->IsOpen());
    EXPECT_FALSE(glass->IsSynced()) << "nothing syncs the profile yet";
    _controller->OpenMenu();
    EXPECT_TRUE(glass->IsOpen());
    Settle();
    // The bar must close as the menu starts to leave, so it is checked before Settle; the same
    // holds for its reopening below.
    _controller->OpenSettings();
    EXPECT_FALSE(glass->IsOpen());
    Settle();
    _controller->CloseLast();
    EXPECT_TRUE(glass->IsOpen());
}

TEST_F(MenuViewTest, TheStackObserverHearsEachScreenComeAndGoByItsTypeName) {
    std::vector<std::string> heard;
    // Silent by default, and harmless.
    Ref<MenuView> menu = BootWithMenu();
    // Set after the menu is open, so its own arrival is not in the list. The lambda holds a
    // reference to the local list, and a second observer replaces it further down.
    PopupController::SetStackObserver(
        System::Action<const std::string&, bool>([&heard](const std::string& name, bool entered) {
            heard.push_back((entered ? "open " : "close ") + name);
        }));
    _controller->OpenSettings();
    Settle();
    _controller->CloseLast();
    Settle();
    _controller->OpenSettings();
    Settle();
    _controller->OpenLanguageSelection();
    Settle();
    // Two screens lie over the menu here. The expected list has them close from the top down, the
    // language selection before the settings.
    _controller->CloseAllExcept<MenuView>();
    Settle();
    EXPECT_EQ(heard, (std::vector<std::string>{"open SettingsPopup", "close SettingsPopup",
                                               "open SettingsPopup", "open LanguageSelectionPopup",
                                               "close LanguageSelectionPopup", "close SettingsPopup"}));
    EXPECT_EQ(StackNow(), Stack{"MenuView"});

    // An observer that throws is reported, and the stack still changes whole.
    PopupController::SetStackObserver(System::Action<const std::string&, bool>(
        [](const std::string&, bool) { throw System::InvalidOperationException("observer broke"); }));
    // Clears earlier output, so the error count at the end belongs to the throwing observer alone.
    _console.Clear();
    _controller->OpenSettings();
    Settle();
    EXPECT_EQ(StackNow(), (Stack{"MenuView", "SettingsPopup"}));
    _controller->CloseLast();
    Settle();
    EXPECT_EQ(StackNow(), Stack{"MenuView"});
    // The menu must be shown again as well as listed: an exception in the observer may not cut the
    // change short.
    EXPECT_TRUE(menu->GetGameObject().IsActiveSelf());
    // One error for the settings opening and one for their closing.
    EXPECT_EQ(_console.ErrorLines().size(), 2u);
}

TEST_F(MenuViewTest, NoLabelOutgrowsItsPlaceInAnyLanguage) {
    Ref<MenuView> menu = BootWithMenu();
    ASSERT_TRUE(menu);
    for (const Language language : LanguageInfoBank::Instance()->GetLanguages()) {
        SCOPED_TRACE(System::Enum::ToString(language));
        // Switches the language with the menu already open, so the existing labels have to take
        // the new text; the frame that follows lets them do so.
        Localization::SetLanguage(language);
        Frames(1);
        EXPECT_EQ(ExpectTextsFit(*menu, "menu", true), 3) << "the three pills are labelled";
    }
}

// The shipped menu and settings, drawn headless into PNGs beside the test program
// (screenshots/menu.png, screenshots/settings.png) for a person to look at.
TEST_F(MenuViewTest, ScreenshotsOfTheMenuAndTheSettings) {
    PlayerPrefsManager::SetMusic(true);
    PlayerPrefsManager::SetVibration(true);
    BootWithMenu();
    // Placed by hand, since the first opening leaves the logo where it was before the menu.
    _controller->LogoRectTransform()->SetAnchoredPosition({0.0f, MenuView::LOGO_REST_Y});
    // On Linux this link names the running program, so the folder lies beside it whatever the
    // working directory is.
    const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "screenshots";
    fs::create_directories(folder);
    // The order matters: the settings open over the menu, so the menu must be captured first.
    for (const char* name : {"menu", "settings"}) {
        if (std::string(name) == "settings") {
            _controller->OpenSettings();
            Settle();
        }
        const fs::path shot = folder / (std::string(name) + ".png");
        // An old picture would make the check below pass without a new capture. Removing a file
        // that does not exist is no error.
        fs::remove(shot);
        Engine::ScreenCapture::CaptureScreenshot(shot.string());
        // The picture is looked for only after a frame has been run for the capture.
        Frames(1);
        EXPECT_TRUE(fs::exists(shot)) << shot;
    }
    // The message after the macro is evaluated only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(_console.ErrorLines().empty()) << _console.ErrorLines().front();
    EXPECT_TRUE(_console.WarningLines().empty()) << _console.WarningLines().front();
}

}  // namespace
