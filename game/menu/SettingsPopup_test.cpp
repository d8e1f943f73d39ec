/*
 * Opens the real settings popup over the menu and presses its buttons by object name, then checks
 * what the press changed. The effects are read from the player-data store, the knob positions, the
 * audio log, the vibration recorder, the console and the popup stack. Stored values have to be
 * written before OpenSettings, because that call boots the scene and creates the popup, which
 * reads them. Logs are cleared after opening, so only the press itself is measured.
 */
#include "game/menu/SettingsPopup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/ui/text/Text.h"
#include "game/look/SoundManager.h"
#include "game/menu/testing/MenuFixture.h"
#include "runtime/Enum.h"

namespace {

using Engine::Ref;
using Zorv::TremorLoom::VibrationManager;
using Zorv::TremorLoom::VibrationRecorder;

class SettingsPopupTest : public MenuFixture {
protected:
    // The menu at the bottom and the settings opened over it, both still.
    Ref<SettingsPopup> OpenSettings() {
        BootWithMenu();
        // A failed assertion inside Boot returns only from Boot, so the missing controller has to
        // be caught again here. Tests then stop at their own ASSERT_TRUE(settings).
        if (!_controller) return nullptr;
        Ref<SettingsPopup> settings = _controller->OpenSettings();
        // 40 frames of 1/64 second, 0.625 seconds in all, let the opening slide finish.
        Settle();
        return settings;
    }
    // The effect clips played since the log was last cleared, in order.
    static std::vector<std::string> EffectsPlayed() {
        std::vector<std::string> clips;
        for (const Engine::AudioPlayLog::Entry& entry : Engine::AudioPlayLog::Entries()) {
            // rfind with position 0 tests only the start of the name, so this keeps plays from
            // sources whose name begins with "Effect" and leaves the music out.
            if (entry.action == "play" && entry.source.rfind("Effect", 0) == 0) clips.push_back(entry.clip);
        }
        return clips;
    }
};

// Each case stores at most one setting and leaves the others absent, which reads as off. That is
// why the music source is expected silent in the sound and vibration cases.
TEST_F(SettingsPopupTest, EachSwitchStoresTheOppositeAppliesItAndMovesItsKnob) {
    enum class Setting { Music, Sound, Vibration };
    struct Case {
        const char* what;
        Setting setting;
        std::optional<int> stored;  // none: nothing stored
        int storedAfter;
        std::vector<std::string> effects;
        bool musicPlaying;
        std::vector<std::string> vibrations;
        bool hapticsOn;
    };
    const std::vector<std::string> none;
    const std::vector<std::string> click{"sounds/click"};
    const std::vector<std::string> light{"LightImpact"};
    const Case cases[] = {
        {"music on", Setting::Music, 0, 1, none, true, none, false},
        {"music off", Setting::Music, 1, 0, none, false, none, false},
        {"music on from a stray value", Setting::Music, 2, 1, none, true, none, false},
        // Switched on first, so the click that confirms it is heard; switching off is silent.
        {"sound on", Setting::Sound, 0, 1, click, false, none, false},
        {"sound on from nothing stored", Setting::Sound, std::nullopt, 1, click, false, none, false},
        {"sound off", Setting::Sound, 1, 0, none, false, none, false},
        {"vibration on", Setting::Vibration, 0, 1, none, false, light, true},
        {"vibration off", Setting::Vibration, 1, 0, none, false, none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string_view key = c.setting == Setting::Music   ? PlayerPrefsManager::MUSIC_KEY
                                     : c.setting == Setting::Sound ? PlayerPrefsManager::SOUND_KEY
                                                                   : PlayerPrefsManager::VIBRATION_KEY;
        // Only 1 counts as on. The stray 2 therefore opens with the knob at -13, and the press
        // stores 1 rather than 0.
        const bool wasOn = c.stored == 1;
        if (c.stored) Engine::PlayerPrefs::SetInt(key, *c.stored);
        Ref<SettingsPopup> settings = OpenSettings();
        ASSERT_TRUE(settings);
        // Gives the "vibration off" case something to shut down; otherwise its final check for
        // uninitialised haptics could pass without the press doing anything.
        if (c.setting == Setting::Vibration && wasOn) VibrationManager::Init();
        const Ref<Engine::RectTransform> knob = c.setting == Setting::Music ? settings->MusicStatusIndicator()
                                                : c.setting == Setting::Sound
                                                    ? settings->SoundStatusIndicator()
                                                    : settings->VibrationStatusIndicator();
        const char* toggle = c.setting == Setting::Music   ? "MusicToggle"
                             : c.setting == Setting::Sound ? "SoundToggle"
                                                           : "VibrationToggle";
        ASSERT_TRUE(knob);
        // The template's knob rests 13 units left of the track's middle; opening placed it by the setting.
        EXPECT_FLOAT_EQ(knob->AnchoredPosition().x, wasOn ? 13.0f : -13.0f);
        // From wherever it stands, the knob keeps its distance and takes the side of the new setting.
        knob->SetAnchoredPosition({wasOn ? 40.0f : -40.0f, 3.0f});
        // Drops what booting and opening logged, such as music started from a stored 1.
        Engine::AudioPlayLog::Clear();
        VibrationRecorder::Clear();

        Press(*settings, toggle);
        Frames(1);
        // The fallback -7 matches no expected value, so a key that was never written fails instead
        // of passing for a stored 0.
        EXPECT_EQ(Engine::PlayerPrefs::GetInt(key, -7), c.storedAfter);
        EXPECT_FLOAT_EQ(knob->AnchoredPosition().x, wasOn ? -40.0f : 40.0f);
        EXPECT_FLOAT_EQ(knob->AnchoredPosition().y, 3.0f);
        EXPECT_EQ(EffectsPlayed(), c.effects);
        EXPECT_EQ(SoundManager::Instance()->IsSoundOn(), c.setting == Setting::Sound && c.storedAfter == 1);
        EXPECT_EQ(SoundManager::Instance()->MusicSource()->IsPlaying(), c.musicPlaying);
        EXPECT_EQ(VibrationRecorder::Presets(), c.vibrations);
        EXPECT_EQ(VibrationManager::_IsInitialized, c.hapticsOn);
        // The next case needs an empty store: "sound on from nothing stored" follows a case that
        // left 1 under the same key.
        Restart();
    }
}

// Starts from an empty store, so the first press turns music on. Knob and setting are read
// straight after each press with no frame stepped, which requires the handler to do its work
// immediately.
TEST_F(SettingsPopupTest, TheSwitchesTurnBackAndForthOnEveryPress) {
    Ref<SettingsPopup> settings = OpenSettings();
    ASSERT_TRUE(settings);
    for (const bool on : {true, false, true}) {
        Press(*settings, "MusicToggle");
        EXPECT_EQ(PlayerPrefsManager::GetMusic(), on);
        EXPECT_FLOAT_EQ(settings->MusicStatusIndicator()->AnchoredPosition().x, on ? 13.0f : -13.0f);
    }
    // The other switches did not move.
    EXPECT_FLOAT_EQ(settings->SoundStatusIndicator()->AnchoredPosition().x, -13.0f);
    EXPECT_FLOAT_EQ(settings->VibrationStatusIndicator()->AnchoredPosition().x, -13.0f);
}

TEST_F(SettingsPopupTest, TheVersionIsTheApplicationsOwn) {
    Ref<SettingsPopup> settings = OpenSettings();
    ASSERT_TRUE(settings);
    // Without this, a version label left empty would equal an empty application version and prove
    // nothing.
    ASSERT_FALSE(Engine::Application::Version().empty());
    EXPECT_EQ(settings->VersionText()->GetText(), Engine::Application::Version());
}

TEST_F(SettingsPopupTest, SupportAsksTheHelpCentreWithNoExtraLines) {
    Ref<SettingsPopup> settings = OpenSettings();
    ASSERT_TRUE(settings);
    // Lines an earlier request left are replaced by none.
    Zorv::Ostrel::Tools::Support::HelpCenter::GetSupport({{"Level", "12"}});
    // The fixture sets the log rate to Error, so it is changed to Info for the request's line to
    // be captured. Clearing the console afterwards keeps the seeded request out of the count.
    Zorv::Ostrel::Core::Log::SetLogRate(Zorv::Ostrel::Core::LogLevel::Info);
    _console.Clear();
    Press(*settings, "SupportButton");
    int lines = 0;
    for (const std::string& line : _console.InfoLines())
        lines += line.find("Support requested") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(Zorv::Ostrel::Tools::Support::HelpCenter::ExtraContactUsInfo().empty());
    // Asking for support leaves the settings open on top of the menu.
    EXPECT_EQ(StackNow(), (Stack{"MenuView", "SettingsPopup"}));
}

TEST_F(SettingsPopupTest, CloseBringsTheMenuBack) {
    Ref<SettingsPopup> settings = OpenSettings();
    ASSERT_TRUE(settings);
    // The menu is the bottom of the stack, hence front(). It is fetched before closing, so the
    // same object can be checked while covered and once it is back.
    const Ref<MenuView> menu = Engine::RefCast<MenuView>(_controller->PopupStack().front());
    EXPECT_FALSE(menu->GetGameObject().IsActiveSelf());
    Press(*settings, "CloseButton");
    Settle();
    EXPECT_EQ(StackNow(), Stack{"MenuView"});
    EXPECT_TRUE(menu->GetGameObject().IsActiveSelf());
    // The reference turns false once its popup is destroyed, so `settings` must not be
    // dereferenced after the close has settled.
    EXPECT_FALSE(settings) << "destroyed at the end of its slide";
}

// Goes through every language the bank lists. The helper skips empty texts, so the expected count
// of six also catches a label that has lost its text in some language.
TEST_F(SettingsPopupTest, NoLabelOutgrowsItsPlaceInAnyLanguage) {
    Ref<SettingsPopup> settings = OpenSettings();
    ASSERT_TRUE(settings);
    for (const Language language : LanguageInfoBank::Instance()->GetLanguages()) {
        SCOPED_TRACE(System::Enum::ToString(language));
        Localization::SetLanguage(language);
        // One frame lets the labels take the new language before they are measured.
        Frames(1);
        // The title, three switch labels, the support pill and the version.
        EXPECT_EQ(ExpectTextsFit(*settings, "settings", true), 6);
    }
}

}  // namespace
