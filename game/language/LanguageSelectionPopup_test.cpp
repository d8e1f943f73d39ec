/*
 * Drives the language selection screen through a headless host on a manual clock and checks the
 * flags, the highlight, the logo, the stored language and the popup stack. The fixture writes a
 * small catalogue into a temporary assets folder and resets the process-wide state on both sides
 * of a test. Stored values, device language and catalogue changes go in before Boot, because the
 * screen takes its starting choice from them; Open then shows the screen, and presses on its
 * buttons lead to the checks. The screenshot test at the end does without the fixture and runs on
 * the shipped assets.
 */
#include "game/language/LanguageSelectionPopup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "framework/Button.h"
#include "game/GameScene.h"
#include "game/language/LanguageInfoBank.h"
#include "game/menu/MenuView.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PopupController.h"
#include "game/popups/Toast.h"
#include "game/profile/ProfileGlass.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/Log.h"
#include "sdk/data/Localization.h"
#include "sdk/data/StrStrDict.h"

namespace {

namespace fs = std::filesystem;
using Engine::Ref;
using Engine::SystemLanguage;
using Language = LanguageSelectionPopup::Language;
using Zorv::Ostrel::Admin::RemoteConfigPanel;
using Zorv::Ostrel::GameData::RemoteConfigManager;

// One frame in seconds. 1/64 is exact in binary floating point, so adding up steps brings no
// rounding error.
constexpr float kStep = 1.0f / 64.0f;
// Three parent steps lead from game/language/ and this file's name to the source root: the first
// drops the file name, the next two the folders language and game.
const fs::path kShippedAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

// Creates the parent folders first, since an ofstream does not make them. The stream is a
// temporary, so the file is flushed and closed when the statement ends and can be read straight
// after the call.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Writes a PNG in one flat colour. The 24 pixels are the 6 by 4 of the texture; change both
// together.
void WritePicture(const fs::path& path, Engine::Color32 color) {
    Engine::Texture2D texture(6, 4);
    texture.SetPixels32(std::vector<Engine::Color32>(24, color));
    const std::vector<std::uint8_t> png = texture.EncodeToPNG();
    WriteFile(path, std::string(png.begin(), png.end()));
}

// A menu that only marks the stack.
Engine::Template<MenuView> TestMenuTemplate() {
    // Anchors from 0,0 to 1,1 stretch the root over its whole parent, so the menu needs no size of
    // its own.
    return Engine::Template<MenuView>("TestMenu", [](Engine::GameObject& root) {
        Ref<Engine::RectTransform> rect = root.AddComponent<Engine::RectTransform>();
        rect->SetAnchorMin({0.0f, 0.0f});
        rect->SetAnchorMax({1.0f, 1.0f});
        return root.AddComponent<MenuView>();
    });
}

// The game scene over a catalogue of Turkish (one flag), English (two) and German (one), with English and
// Turkish active, and a text table for each.
class LanguageSelectionPopupTest : public ::testing::Test {
public:
    // Leaves a complete starting state with nothing booted, so that a test can still change files,
    // prefs or device language. Tests that loop over cases also call it themselves after TearDown,
    // so it must work more than once on one fixture object.
    void SetUp() override {
        // Process id and test name keep test programs that run side by side out of each other's
        // folders.
        _base = fs::temp_directory_path() / ("language_selection_test_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_base);
        const fs::path assets = _base / "assets";
        fs::create_directories(assets / "ui");
        // The theme is the one shipped file used here; the catalogue, records and pictures are
        // generated below.
        fs::copy_file(kShippedAssets / "ui" / "theme.json", assets / "ui" / "theme.json");
        // The order of m_keys is the flag order the tests expect. Keys and values pair up by
        // position, and a value names its record file without the ".json".
        WriteFile(assets / "LanguageInfoBank.json", R"({"_languageDataDict": {
            "m_keys": ["Turkish", "English", "German"],
            "m_values": ["LanguageInfo/Turkish", "LanguageInfo/English", "LanguageInfo/German"]}})");
        // Gives four flags in all: tr_0, en_0, en_1 and de_0. English has two so that a flag index
        // other than 0 can be tested.
        WriteRecord(assets, "Turkish", "tr", 1);
        WriteRecord(assets, "English", "en", 2);
        WriteRecord(assets, "German", "de", 1);
        fs::create_directories(_base / "prefs");
        Engine::PlayerPrefs::Open((_base / "prefs").string());
        Engine::ResourcePath::SetAssetsFolder(assets);
        // Asset names such as flags/tr_0 repeat from test to test while the folder behind them
        // changes, so whatever was loaded earlier is dropped after the switch.
        Engine::Resources::UnloadAll();
        Theme::SetCurrentForTests(nullptr);
        Zorv::Ostrel::Core::Log::SetLogRate(Zorv::Ostrel::Core::LogLevel::Error);
        RemoteConfigManager::ResetForTests();
        RemoteConfigPanel::ModifiedParametersDict().Clear();
        // A JSON array held in a string. German is left out, which makes it the language that is
        // in the catalogue but cannot be clicked.
        RemoteConfigPanel::ModifiedParametersDict().Set(std::string("active_languages"),
                                                        std::string(R"(["English", "Turkish"])"));
        LanguageInfoBank::ResetForTests();
        ProfileGlass::ResetForTests();
        // Fixed so that the starting choice does not depend on the machine running the tests.
        Engine::Application::SetSystemLanguage(SystemLanguage::English);
        _tables.Clear();
        for (Language language : {Language::Turkish, Language::English, Language::German}) {
            // The tables hold no texts; the tests look only at which language is current.
            auto table = std::make_shared<Localization>();
            table->TextDict = std::make_shared<Zorv::Ostrel::Tools::Internal::StrStrDict>();
            _tables.Add(language, table);
        }
        // Hands over a pointer to a fixture member, so TearDown has to take it back before the
        // fixture is destroyed.
        Localization::SetTablesForTests(&_tables);
        Engine::World::Reset();
        Engine::Time::Reset();
        Toast::ResetForTests();
        Engine::Screen::SetResolution(750, 1334);
    }
    // Shuts the host down first, while the world, assets and prefs it runs on still exist, and
    // deletes the folder last. There is no host when a looping test calls this before its first
    // Boot, hence the check.
    void TearDown() override {
        if (_host) _host->Shutdown();
        _host.reset();
        Engine::World::Reset();
        Engine::Time::Reset();
        Toast::ResetForTests();
        Localization::ResetForTests();
        Localization::SetTablesForTests(nullptr);
        LanguageInfoBank::ResetForTests();
        ProfileGlass::ResetForTests();
        RemoteConfigPanel::ModifiedParametersDict().Clear();
        RemoteConfigManager::ResetForTests();
        Zorv::Ostrel::Core::Log::ResetForTests();
        Theme::SetCurrentForTests(nullptr);
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::Application::SetSystemLanguage(std::nullopt);
        Engine::PlayerPrefs::Close();
        fs::remove_all(_base);
    }

    // Writes one language: its flag pictures, its logo and the record naming them. The member
    // names the record file, the code names the pictures. For "English", "en", 2 the list becomes
    // "flags/en_0", "flags/en_1", with red values 0 and 40 so that the two pictures differ.
    void WriteRecord(const fs::path& assets, const std::string& member, const std::string& code, int flags) {
        std::string flagList;
        for (int i = 0; i < flags; ++i) {
            const std::string name = "flags/" + code + "_" + std::to_string(i);
            flagList += (i == 0 ? "\"" : ", \"") + name + "\"";
            WritePicture(assets / (name + ".png"),
                         Engine::Color32{static_cast<std::uint8_t>(40 * i), 90, 200, 255});
        }
        WritePicture(assets / "logos" / (code + ".png"), Engine::Color32{200, 40, 40, 255});
        // The _levelData path only completes the record; the fixture writes no file there.
        WriteFile(assets / "LanguageInfo" / (member + ".json"),
                  R"({"_code": ")" + code + R"(", "_flags": [)" + flagList + R"(], "_logo": "logos/)" + code +
                      R"(", "_levelData": "levels/)" + code + "\"}");
    }

    // Boots the scene; the controller has a test menu unless told otherwise.
    void Boot(bool withMenuTemplate = true) {
        // The scene is registered before the host boots, and one step runs before the controller
        // is looked up.
        GameScene::Register();
        _host = std::make_unique<Engine::HeadlessHost>(_clock);
        _host->Boot();
        _clock.Step(kStep);
        _controller = PopupController::Instance();
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_TRUE(_controller);
        // An empty template stands for a controller that has no menu to open.
        _controller->SetMenuTemplate(withMenuTemplate ? TestMenuTemplate() : Engine::Template<MenuView>{});
    }
    // Returns the popup after it has settled, so a test can press its buttons at once. Boot must
    // have run, as it fetches the controller.
    Ref<LanguageSelectionPopup> Open() {
        Ref<LanguageSelectionPopup> popup = _controller->OpenLanguageSelection();
        Settle();
        return popup;
    }
    void Settle() {
        // 40 steps of 1/64 make 0.625 seconds of game time, with no real waiting. The tests count
        // on openings and closings being over by then.
        for (int i = 0; i < 40; ++i) _clock.Step(kStep);
    }
    // The popup's dictionary is keyed by catalogue record, so the language is first turned into
    // its record through the bank. A language without flags gives an empty list; callers that
    // index the result need one that has them.
    static std::vector<Ref<LanguageSelectionFlag>> FlagsOf(const LanguageSelectionPopup& popup,
                                                           Language language) {
        const auto info = LanguageInfoBank::Instance()->GetLanguageInfo(language);
        const LanguageSelectionPopup::FlagList* flags = popup.LanguageFlags().Find(info);
        return flags == nullptr ? std::vector<Ref<LanguageSelectionFlag>>{} : *flags;
    }
    // Reads the glow object's own active flag, whatever the state of its parents.
    static bool Glows(const Ref<LanguageSelectionFlag>& flag) {
        return flag->GlowImage()->GetGameObject().IsActiveSelf();
    }
    // Which flag glows, as "language member/index"; "" when none does.
    static std::string Glowing(const LanguageSelectionPopup& popup) {
        // The part before the slash is the record's code, as in "pt-br/0". Matches are joined
        // without a separator, so two glowing flags would read "en/0en/1" and fail a comparison
        // with a single one: each check also proves that no second flag glows.
        std::string found;
        for (const auto& entry : popup.LanguageFlags()) {
            for (std::size_t i = 0; i < entry.Value.size(); ++i) {
                if (Glows(entry.Value[i])) found += entry.Key->Code() + "/" + std::to_string(i);
            }
        }
        return found;
    }

    fs::path _base;
    Localization::Tables _tables;
    // Declared before the host built on it, so it is destroyed after the host.
    Engine::ManualClock _clock{kStep};
    std::unique_ptr<Engine::HeadlessHost> _host;
    Ref<PopupController> _controller;
    Engine::Console::Capture _console;
};

// The area must hold the 1 + 2 + 1 flags in catalogue order, each with its own picture, and a
// press on a flag of an inactive language must change neither highlight nor texts.
TEST_F(LanguageSelectionPopupTest, FlagsAreBuiltInCatalogueOrderAndOnlyActiveOnesClick) {
    Boot();
    Ref<LanguageSelectionPopup> popup = Open();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->FlagArea());
    Engine::Transform& area = popup->FlagArea()->GetTransform();
    ASSERT_EQ(area.ChildCount(), 4);
    const std::vector<Ref<LanguageSelectionFlag>> turkish = FlagsOf(*popup, Language::Turkish);
    const std::vector<Ref<LanguageSelectionFlag>> english = FlagsOf(*popup, Language::English);
    const std::vector<Ref<LanguageSelectionFlag>> german = FlagsOf(*popup, Language::German);
    ASSERT_EQ(turkish.size(), 1u);
    ASSERT_EQ(english.size(), 2u);
    ASSERT_EQ(german.size(), 1u);
    const Ref<LanguageSelectionFlag> inOrder[] = {turkish[0], english[0], english[1], german[0]};
    const char* sprites[] = {"flags/tr_0", "flags/en_0", "flags/en_1", "flags/de_0"};
    for (int i = 0; i < 4; ++i) {
        // Compares addresses: the child has to be the very object listed for the language, not one
        // that looks the same.
        EXPECT_EQ(&area.GetChild(i).GetGameObject(), &inOrder[i]->GetGameObject()) << i;
        EXPECT_EQ(inOrder[i]->FlagImage()->GetSprite(), Engine::Resources::LoadSprite(sprites[i]))
            << sprites[i];
        // Without this check two missing sprites would compare equal above and the test would pass
        // with no pictures.
        EXPECT_TRUE(inOrder[i]->FlagImage()->GetSprite()) << sprites[i];
    }
    EXPECT_TRUE(turkish[0]->GetButton()->Interactable());
    EXPECT_TRUE(english[1]->GetButton()->Interactable());
    EXPECT_FALSE(german[0]->GetButton()->Interactable());
    // Counts languages, not flags: English's two share one entry.
    EXPECT_EQ(popup->LanguageFlags().Count(), 3);

    german[0]->GetButton()->Press();
    // English comes from the device language fixed in SetUp, as nothing is stored in this test.
    EXPECT_EQ(popup->TempSelectedLanguage(), Language::English) << "an inactive flag cannot be picked";
    EXPECT_EQ(Localization::GetLanguage(), Language::English);
}

// A press must move the texts, the glow and the logo to Turkish while the stored language stays
// English, both through the manager and in the raw pref, and the profile is not reloaded.
TEST_F(LanguageSelectionPopupTest, AClickSwitchesOnlyTheTextsAndTheHighlight) {
    PlayerPrefsManager::SetLanguage(Language::English);
    Boot();
    Ref<LanguageSelectionPopup> popup = Open();
    EXPECT_EQ(Glowing(*popup), "en/0");
    FlagsOf(*popup, Language::Turkish)[0]->GetButton()->Press();
    EXPECT_EQ(Localization::GetLanguage(), Language::Turkish);
    EXPECT_EQ(PlayerPrefsManager::GetLanguage(), Language::English);
    EXPECT_EQ(Engine::PlayerPrefs::GetString("2023_SelectedLanguage"), "English");
    EXPECT_EQ(popup->TempSelectedLanguage(), Language::Turkish);
    EXPECT_EQ(Glowing(*popup), "tr/0");
    // The logo belongs to the controller, not to the popup, so it is checked there.
    EXPECT_EQ(_controller->Logo()->GetSprite(), Engine::Resources::LoadSprite("logos/tr"));
    EXPECT_EQ(ProfileGlass::LoadCalls(), 0);
}

// Runs the same submit twice. Over an open menu the screen closes and leaves the menu alone on the
// stack; with no menu below, one is opened on top and the stack holds two.
TEST_F(LanguageSelectionPopupTest, SubmitStoresTheChoiceReloadsTheProfileAndLeavesForTheMenu) {
    for (const bool menuBelow : {true, false}) {
        SCOPED_TRACE(menuBelow ? "menu open" : "no menu");
        // The first pass undoes the SetUp the test framework has already run; the second clears
        // the world, prefs and load count of the first pass.
        TearDown();
        SetUp();
        Boot();
        if (menuBelow) {
            _controller->OpenMenu();
            Settle();
        }
        Ref<LanguageSelectionPopup> popup = Open();
        FlagsOf(*popup, Language::Turkish)[0]->GetButton()->Press();
        popup->SubmitButton()->Press();
        EXPECT_EQ(PlayerPrefsManager::GetLanguage(), Language::Turkish);
        EXPECT_EQ(PlayerPrefsManager::GetLanguageFlagIndex(), 0);
        EXPECT_EQ(ProfileGlass::LoadCalls(), 1);
        Settle();
        const std::vector<Ref<Popup>> stack = _controller->PopupStack();
        ASSERT_EQ(stack.size(), menuBelow ? 1u : 2u);
        // The last element of the stack is the topmost popup.
        EXPECT_NE(dynamic_cast<MenuView*>(stack.back().Get()), nullptr);
        // The reference turns false once its object is destroyed, so it must be empty in the pass
        // with a menu and still set in the other.
        EXPECT_EQ(!popup, menuBelow) << "closed and destroyed over the menu; kept below a new menu";
    }
}

// Starts on Turkish so that both language and index have to change. Submit is called directly
// here, without the button.
TEST_F(LanguageSelectionPopupTest, TheSecondOfTwoFlagsStoresIndexOne) {
    PlayerPrefsManager::SetLanguage(Language::Turkish);
    Boot();
    Ref<LanguageSelectionPopup> popup = Open();
    FlagsOf(*popup, Language::English)[1]->GetButton()->Press();
    EXPECT_EQ(Glowing(*popup), "en/1");
    popup->SubmitLanguageInfo();
    EXPECT_EQ(PlayerPrefsManager::GetLanguage(), Language::English);
    EXPECT_EQ(PlayerPrefsManager::GetLanguageFlagIndex(), 1);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("2023_SelectedLanguageFlagIndex"), 1);
}

// Stored language and text language differ on purpose: Turkish is highlighted while the texts stay
// German, until submit brings the texts to the highlighted language.
TEST_F(LanguageSelectionPopupTest, ASubmitWithoutAClickSyncsTheTexts) {
    PlayerPrefsManager::SetLanguage(Language::Turkish);
    Localization::SetLanguage(Language::German);
    Boot();
    Ref<LanguageSelectionPopup> popup = Open();
    EXPECT_EQ(Localization::GetLanguage(), Language::German) << "opening alone changes no texts";
    popup->SubmitLanguageInfo();
    EXPECT_EQ(Localization::GetLanguage(), Language::Turkish);
    EXPECT_EQ(PlayerPrefsManager::GetLanguage(), Language::Turkish);
}

// Each case sets prefs and device language, opens the screen and checks highlight, logo and what
// is stored before any submit.
TEST_F(LanguageSelectionPopupTest, TheFirstHighlightFollowsTheStoredOrDeviceLanguage) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        std::optional<int> storedIndex;
        SystemLanguage device;
        Language expected;
        std::string glowing;
        // No value means that nothing may have been stored by opening the screen.
        std::optional<std::string> storedAfter;
    };
    // A stored language goes before the device language. One that is inactive (German) or has no
    // entry (Korean) gives way to English, which is stored at once, while a choice taken from the
    // device is not stored. A flag index outside the language's flags, such as 5 with one flag or
    // -3, ends at flag 0.
    const Case cases[] = {
        {"stored and active", "Turkish", std::nullopt, SystemLanguage::German, Language::Turkish, "tr/0",
         "Turkish"},
        {"stored second flag", "English", 1, SystemLanguage::Turkish, Language::English, "en/1", "English"},
        {"stored but inactive: English, stored at once", "German", 0, SystemLanguage::Turkish,
         Language::English, "en/0", "English"},
        {"stored but without an entry", "Korean", std::nullopt, SystemLanguage::Turkish, Language::English,
         "en/0", "English"},
        {"device Turkish", std::nullopt, std::nullopt, SystemLanguage::Turkish, Language::Turkish, "tr/0",
         std::nullopt},
        {"device German, inactive", std::nullopt, std::nullopt, SystemLanguage::German, Language::English,
         "en/0", std::nullopt},
        {"device Portuguese, no entry", std::nullopt, std::nullopt, SystemLanguage::Portuguese,
         Language::English, "en/0", std::nullopt},
        {"flag index 5 on a language of one flag", "Turkish", 5, SystemLanguage::English, Language::Turkish,
         "tr/0", "Turkish"},
        {"a negative flag index", "English", -3, SystemLanguage::English, Language::English, "en/0",
         "English"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Written as a raw string after SetUp, which opens a fresh prefs folder, and before Boot,
        // so that the screen finds it.
        if (c.stored) Engine::PlayerPrefs::SetString("2023_SelectedLanguage", *c.stored);
        if (c.storedIndex) PlayerPrefsManager::SetLanguageFlagIndex(*c.storedIndex);
        Engine::Application::SetSystemLanguage(c.device);
        Boot();
        Ref<LanguageSelectionPopup> popup = Open();
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->TempSelectedLanguage(), c.expected);
        EXPECT_EQ(Glowing(*popup), c.glowing);
        if (c.storedAfter) {
            EXPECT_EQ(Engine::PlayerPrefs::GetString("2023_SelectedLanguage"), *c.storedAfter);
        } else {
            EXPECT_FALSE(PlayerPrefsManager::HasLanguage()) << "nothing is stored before submit";
        }
        const std::string code = LanguageInfoBank::Instance()->GetLanguageInfo(c.expected)->Code();
        EXPECT_EQ(_controller->Logo()->GetSprite(), Engine::Resources::LoadSprite("logos/" + code));
    }
}

// With neither Japanese nor English in the catalogue the choice falls to the first entry. That is
// German, even though of the two languages only Turkish is in the active list.
TEST_F(LanguageSelectionPopupTest, WithoutEnglishTheFirstEntryIsHighlighted) {
    WriteFile(_base / "assets" / "LanguageInfoBank.json", R"({"_languageDataDict": {
        "m_keys": ["German", "Turkish"], "m_values": ["LanguageInfo/German", "LanguageInfo/Turkish"]}})");
    Engine::Application::SetSystemLanguage(SystemLanguage::Japanese);
    Boot();
    Ref<LanguageSelectionPopup> popup = Open();
    EXPECT_EQ(popup->TempSelectedLanguage(), Language::German);
    EXPECT_EQ(Glowing(*popup), "de/0");
}

// The device's Portuguese must lead to the entry named Portuguese, whose code is pt-br, and not to
// PortuguesePortugal with the code pt. The wanted entry stands last in the file, so taking the
// first entry would not pass.
TEST_F(LanguageSelectionPopupTest, ADevicePortugueseIsReadByNameAsBrazilian) {
    const fs::path assets = _base / "assets";
    WriteRecord(assets, "Portuguese", "pt-br", 1);
    WriteRecord(assets, "PortuguesePortugal", "pt", 1);
    WriteFile(assets / "LanguageInfoBank.json", R"({"_languageDataDict": {
        "m_keys": ["English", "PortuguesePortugal", "Portuguese"],
        "m_values": ["LanguageInfo/English", "LanguageInfo/PortuguesePortugal", "LanguageInfo/Portuguese"]}})");
    // The fixture's active list names only English and Turkish; with it Portuguese would count as
    // inactive and English would be chosen.
    RemoteConfigPanel::ModifiedParametersDict().Clear();
    Engine::Application::SetSystemLanguage(SystemLanguage::Portuguese);
    Boot();
    Ref<LanguageSelectionPopup> popup = Open();
    EXPECT_EQ(popup->TempSelectedLanguage(), Language::Portuguese);
    EXPECT_EQ(PlayerPrefsManager::GetLanguage(), Language::Portuguese) << "the player data agrees";
    EXPECT_EQ(Glowing(*popup), "pt-br/0");
}

// Removing the bank file leaves no languages. The screen must still open, without flags or
// highlight, and a submit must store nothing, reload nothing and leave the screen on the stack.
TEST_F(LanguageSelectionPopupTest, AnEmptyCatalogueShowsNoFlagsAndSubmitDoesNothing) {
    fs::remove(_base / "assets" / "LanguageInfoBank.json");
    Boot();
    // Taken before the screen opens, to show afterwards that opening did not replace it.
    const std::shared_ptr<Engine::Sprite> logo = _controller->Logo()->GetSprite();
    Ref<LanguageSelectionPopup> popup = Open();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->FlagArea()->GetTransform().ChildCount(), 0);
    EXPECT_FALSE(popup->TempSelectedLanguage().has_value());
    EXPECT_EQ(_controller->Logo()->GetSprite(), logo) << "the logo is kept";
    popup->SubmitButton()->Press();
    Settle();
    EXPECT_FALSE(PlayerPrefsManager::HasLanguage());
    EXPECT_EQ(ProfileGlass::LoadCalls(), 0);
    EXPECT_EQ(_controller->PopupStack().size(), 1u);
}

// The choice is stored even though no menu can be opened. The failure must show as one error line,
// not as an exception, and the screen stays as the only popup.
TEST_F(LanguageSelectionPopupTest, WithoutAMenuTemplateSubmitStoresAndSaysWhy) {
    Boot(/*withMenuTemplate=*/false);
    Ref<LanguageSelectionPopup> popup = Open();
    // Drops lines from booting and opening, so the count below covers the press alone.
    _console.Clear();
    ASSERT_NO_THROW(popup->SubmitButton()->Press());
    EXPECT_EQ(PlayerPrefsManager::GetLanguage(), Language::English);
    EXPECT_EQ(_console.ErrorLines().size(), 1u);
    EXPECT_EQ(_controller->PopupStack().size(), 1u);
}

}  // namespace

namespace {

// The shipped catalogue on the game scene, drawn headless into a PNG beside the test program
// (screenshots/language_selection.png) for a person to look at.
TEST(LanguageSelectionScreenshot, TheShippedScreenShowsFifteenFlags) {
    // Repeats the fixture's preparation by hand on the shipped assets, with prefs in a temporary
    // folder so that no real ones are touched.
    const fs::path data =
        fs::temp_directory_path() / ("language_selection_shot_" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    Engine::PlayerPrefs::Open(data.string());
    Engine::ResourcePath::SetAssetsFolder(kShippedAssets);
    Engine::Resources::UnloadAll();
    Theme::SetCurrentForTests(nullptr);
    Zorv::Ostrel::Core::Log::SetLogRate(Zorv::Ostrel::Core::LogLevel::Error);
    RemoteConfigManager::ResetForTests();
    // No active-language list is set in its place, and every shipped flag is expected to be
    // clickable.
    RemoteConfigPanel::ModifiedParametersDict().Clear();
    RemoteConfigManager::EarlyInit();
    LanguageInfoBank::ResetForTests();
    // Nothing is stored, so the highlight and the logo checked below must come from this.
    Engine::Application::SetSystemLanguage(SystemLanguage::German);
    Engine::World::Reset();
    Engine::Time::Reset();
    Toast::ResetForTests();
    Engine::Screen::SetResolution(750, 1334);
    Engine::Console::Capture console;
    GameScene::Register();
    Engine::ManualClock clock{kStep};
    {
        // Lives in an inner block so that the host is gone before the world and the other shared
        // state are reset below.
        Engine::HeadlessHost host(clock);
        host.Boot();
        clock.Step(kStep);
        Ref<LanguageSelectionPopup> popup = PopupController::Instance()->OpenLanguageSelection();
        for (int i = 0; i < 40; ++i) clock.Step(kStep);
        ASSERT_TRUE(popup);
        int flags = 0;
        for (const auto& entry : popup->LanguageFlags()) {
            for (const Ref<LanguageSelectionFlag>& flag : entry.Value) {
                EXPECT_TRUE(flag->FlagImage()->GetSprite()) << entry.Key->Code();
                EXPECT_TRUE(flag->GetButton()->Interactable()) << entry.Key->Code();
                ++flags;
            }
        }
        // The total over all shipped languages; it has to follow when the catalogue gains or loses
        // a flag.
        EXPECT_EQ(flags, 15);
        EXPECT_EQ(popup->TempSelectedLanguage(), Language::German);
        EXPECT_EQ(PopupController::Instance()->Logo()->GetSprite(),
                  Engine::Resources::LoadSprite("logos/de"));

        // On Linux this link points to the running program, so the picture lands beside it
        // whatever the working directory is.
        const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "screenshots";
        fs::create_directories(folder);
        const fs::path shot = folder / "language_selection.png";
        // An old picture is removed first, so that the check for the file proves this run wrote
        // it.
        fs::remove(shot);
        Engine::ScreenCapture::CaptureScreenshot(shot.string());
        // The capture gets one more frame before the file is looked for.
        clock.Step(kStep);
        EXPECT_TRUE(fs::exists(shot)) << shot;
        EXPECT_TRUE(console.ErrorLines().empty());
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(console.WarningLines().empty()) << console.WarningLines().front();
        host.Shutdown();
    }
    // Undoes the preparation, so that other tests in the same process do not see the shipped
    // assets or this prefs folder.
    Engine::World::Reset();
    Engine::Time::Reset();
    Toast::ResetForTests();
    LanguageInfoBank::ResetForTests();
    RemoteConfigManager::ResetForTests();
    Zorv::Ostrel::Core::Log::ResetForTests();
    Theme::SetCurrentForTests(nullptr);
    Engine::Resources::UnloadAll();
    Engine::ResourcePath::SetAssetsFolder({});
    Engine::Application::SetSystemLanguage(std::nullopt);
    Engine::PlayerPrefs::Close();
    fs::remove_all(data);
}

}  // namespace
