/*
 * Checks the admin page from its registration by name to the effect of each button. The fixture
 * opens empty player data with German as the language, and most tests create the page through
 * `Instantiate`, press buttons and read the result line and the saved state. The nickname test
 * also swaps a simulated Android device in and out for each case. The last test boots a small
 * scene of its own and writes a picture of the page.
 */
#include "game/admin/CustomAdminPanel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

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
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/look/UiKit.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/player/UserDataFixer.h"
#include "sdk/core/DeveloperData.h"
#include "sdks/android/SimulatedDevice.h"
#include "sdks/android/SimulatedDeviceScope.h"

namespace {

namespace fs = std::filesystem;
using Engine::Ref;
using Language = PlayerPrefsManager::Language;
using Sdks::Android::SimulatedDevice;

// Three steps up from this source file, through admin and game, to the root that holds assets.
const fs::path kShippedAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

// The page instantiated from its template by name, as the admin shell finds it, on fresh player data with
// German as the current language.
class CustomAdminPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep parallel runs and neighbouring tests out of each
        // other's data.
        _folder =
            fs::temp_directory_path() / ("custom_admin_panel_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed run may have left a folder under the same name; removing it first makes sure
        // the player data starts empty.
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        Engine::Application::Reset();
        Engine::Application::SetDataFolder(_folder.string());
        Engine::PlayerPrefs::Open(_folder.string());
        Engine::ResourcePath::SetAssetsFolder(kShippedAssets);
        Theme::SetCurrentForTests(nullptr);
        Engine::World::Reset();
        // The language is saved in the prefs, so this has to follow `PlayerPrefs::Open`.
        PlayerPrefsManager::SetLanguage(Language::German);
    }
    void TearDown() override {
        // A failed assertion can leave the nickname test in the middle of a case with a device
        // still installed, so it is removed here.
        if (SimulatedDevice::IsInstalled()) SimulatedDevice::Uninstall();
        Engine::World::Reset();
        Zorv::Ostrel::Core::DeveloperData::ResetForTests();
        Theme::SetCurrentForTests(nullptr);
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::PlayerPrefs::Close();
        Engine::Application::Reset();
        // With an error code the removal does not throw, so a failed cleanup cannot fail the test.
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    // Goes through the template registry and not through `CustomAdminPanel::Template()`, so it
    // also proves that the page was registered at startup. Gives null if the name is unknown.
    static Ref<CustomAdminPanel> Instantiate(Engine::Transform* parent = nullptr) {
        const Engine::Template<Engine::GameObject>* page =
            Engine::Templates::Find<Engine::GameObject>(CustomAdminPanel::TEMPLATE_NAME);
        if (page == nullptr) return {};
        Ref<Engine::GameObject> root = Engine::Instantiate(*page, parent);
        return root ? root->GetComponent<CustomAdminPanel>() : Ref<CustomAdminPanel>();
    }

    static std::string ButtonLabel(const Zorv::Tovak::View::Button& button) {
        Ref<Engine::Text> label = button.GetGameObject().GetComponentInChildren<Engine::Text>();
        return label ? label->GetText() : std::string();
    }

    fs::path _folder;
};

TEST_F(CustomAdminPanelTest, TheShippedDeveloperDataNamesThePageAndItResolves) {
    // Capturing starts before the developer data is first used here, so complaints from loading it
    // count as well.
    Engine::Console::Capture console;
    const auto& developer = Zorv::Ostrel::Core::DeveloperData::Instance();
    EXPECT_EQ(developer.CustomAdminPanel.name, "CustomAdminPanel");
    const Engine::Template<Engine::GameObject>* page = developer.CustomAdminPanel.Resolve();
    ASSERT_NE(page, nullptr);
    Ref<Engine::GameObject> root = Engine::Instantiate(*page);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->GetComponent<CustomAdminPanel>());
    EXPECT_TRUE(console.ErrorLines().empty());
    EXPECT_TRUE(console.WarningLines().empty());
}

TEST_F(CustomAdminPanelTest, TheTemplateHoldsFiveButtonsAndAResultLineShowingDashes) {
    Ref<CustomAdminPanel> panel = Instantiate();
    ASSERT_TRUE(panel);
    // Collects button addresses: five distinct ones prove that no two numbers lead to the same
    // button.
    std::set<const Zorv::Tovak::View::Button*> distinct;
    for (int number = 1; number <= CustomAdminPanel::BUTTON_COUNT; ++number) {
        Ref<Zorv::Tovak::View::Button> button = panel->UDIDButton(number);
        ASSERT_TRUE(button) << number;
        EXPECT_TRUE(button->Interactable()) << number;
        EXPECT_EQ(ButtonLabel(*button), "UDID Try " + std::to_string(number));
        distinct.insert(button.Get());
    }
    EXPECT_EQ(distinct.size(), 5u);
    // 0 and 6 are the numbers just outside the valid range 1 to 5.
    EXPECT_FALSE(panel->UDIDButton(0));
    EXPECT_FALSE(panel->UDIDButton(6));
    ASSERT_TRUE(panel->UDIDText());
    EXPECT_EQ(panel->UDIDText()->GetText(), "---");
    EXPECT_FALSE(panel->UDIDText()->SupportRichText());
}

TEST_F(CustomAdminPanelTest, SetUDIDTextShowsDashesForEmptyOrNone) {
    Ref<CustomAdminPanel> panel = Instantiate();
    ASSERT_TRUE(panel);
    const struct {
        std::optional<std::string> text;
        std::string shown;
    } cases[] = {
        {"Old Fox", "Old Fox"},
        {std::string(), "---"},
        {"x", "x"},
        {std::nullopt, "---"},
        // Shown as it is: the line never reads markup.
        {"<b>Fox</b>", "<b>Fox</b>"},
        {" ", " "},
    };
    for (const auto& c : cases) {
        panel->SetUDIDText(c.text);
        EXPECT_EQ(panel->UDIDText()->GetText(), c.shown) << c.text.value_or("(none)");
    }
    // Checks the parsed text left by the last row of the table, the single space, so that row has
    // to stay last. A space is not empty and therefore is not replaced by dashes.
    EXPECT_EQ(panel->UDIDText()->Parsed().Characters(), U" ");
}

// The first button runs the old-nickname lookup for Turkish with its side effects: a found nickname is
// shown and counts the current language's first game as played; without one Turkish is marked fixed.
TEST_F(CustomAdminPanelTest, TheFirstButtonLooksUpTheOldTurkishNickname) {
    // `seededNick` is what the device holds; the last three columns are the state after the press.
    // Only the first row finds a nickname, so only there Turkish stays unfixed and the first game
    // counts as played.
    const struct {
        const char* name;
        bool android;
        std::string seededNick;
        std::string shown;
        bool turkishFixed;
        bool firstGame;
    } cases[] = {
        {"nick on the device", true, "Old Fox", "Old Fox", false, false},
        {"no nick on the device", true, "", "---", true, true},
        {"desktop", false, "Old Fox", "---", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from clean data. This also wipes the language, which is why German is
        // set again below.
        Engine::PlayerPrefs::DeleteAll();
        // Only the parent folder of the path is used, so the name passed in does not matter.
        // Removing it clears the preferences seeded by the row before.
        fs::remove_all(fs::path(SimulatedDevice::PreferencesPath("any")).parent_path());
        PlayerPrefsManager::SetLanguage(Language::German);
        std::optional<Sdks::Android::SimulatedDeviceScope> device;
        if (c.android) {
            device.emplace();
        } else {
            // The desktop row installs the device without the scope, so a nickname can be seeded
            // there too. The expected dashes show that it is not picked up.
            SimulatedDevice::Install();
        }
        SimulatedDevice::SeedPreference("DARARARIRATR", "nick", c.seededNick);
        Ref<CustomAdminPanel> panel = Instantiate();
        ASSERT_TRUE(panel);
        // Text the press must replace; without it, dashes could simply be left from the page's
        // creation.
        panel->SetUDIDText("stale");
        panel->UDIDButton(1)->Press();
        EXPECT_EQ(panel->UDIDText()->GetText(), c.shown);
        EXPECT_EQ(UserDataFixer::IsFixed(Language::Turkish), c.turkishFixed);
        EXPECT_EQ(PlayerPrefsManager::IsFirstGame(), c.firstGame);
        // German's own lookup is untouched.
        EXPECT_FALSE(UserDataFixer::IsFixed(Language::German));
        // Removes the page at once, while its device is still installed, so nothing from this row
        // is alive in the next.
        Engine::Object::DestroyImmediate(&panel->GetGameObject());
        device.reset();
        // The scope has already been released; this covers the desktop row, which installed the
        // device directly.
        if (SimulatedDevice::IsInstalled()) SimulatedDevice::Uninstall();
    }
}

TEST_F(CustomAdminPanelTest, TheOtherButtonsDoNothing) {
    Ref<CustomAdminPanel> panel = Instantiate();
    ASSERT_TRUE(panel);
    panel->SetUDIDText("kept");
    // Starts after the setup calls, so any console entry must come from the four presses.
    Engine::Console::Capture console;
    for (int number = 2; number <= CustomAdminPanel::BUTTON_COUNT; ++number)
        panel->UDIDButton(number)->Press();
    EXPECT_EQ(panel->UDIDText()->GetText(), "kept");
    // Together with the next check this shows that none of the buttons ran the lookup, which would
    // have changed one of the two.
    EXPECT_FALSE(UserDataFixer::IsFixed(Language::Turkish));
    EXPECT_TRUE(PlayerPrefsManager::IsFirstGame());
    EXPECT_TRUE(console.Entries().empty());
}

// Each instance binds its own buttons once: a second page's press reaches only that page.
TEST_F(CustomAdminPanelTest, EachPageBindsItsOwnButtonsOnce) {
    Ref<CustomAdminPanel> first = Instantiate();
    Ref<CustomAdminPanel> second = Instantiate();
    ASSERT_TRUE(first && second);
    first->SetUDIDText("first");
    second->UDIDButton(1)->Press();
    // If the press had reached both pages, the first would now show dashes as well.
    EXPECT_EQ(first->UDIDText()->GetText(), "first");
    EXPECT_EQ(second->UDIDText()->GetText(), "---");
}

// The page as the admin shell shows it (in the SDK's 1080-wide canvas, scaled by 1080 over its width),
// drawn headless into screenshots/custom_admin_panel.png beside the test program for a person to look at.
TEST_F(CustomAdminPanelTest, ScreenshotOfThePageInTheAdminCanvas) {
    Engine::Time::Reset();
    Engine::Screen::SetResolution(1080, 1920);
    // Declared outside the scene builder, which fills it by reference when the scene is built, so
    // the test can use the page afterwards.
    Ref<CustomAdminPanel> panel;
    Engine::SceneManager::RegisterScene("Game", [&panel] {
        const auto* canvasTemplate = Engine::Templates::Find<Engine::GameObject>("OstrelCanvas");
        ASSERT_NE(canvasTemplate, nullptr);
        Ref<Engine::GameObject> canvas = Engine::Instantiate(*canvasTemplate);
        Ref<Engine::RectTransform> backdrop = UiKit::Stretch(canvas->GetTransform(), "Backdrop");
        UiKit::AddImage(*backdrop, "", "backgroundBottom");
        panel = Instantiate(&canvas->GetTransform());
        ASSERT_TRUE(panel);
        // 1080 / 340 × 0.9 ≈ 2.86, so the page is 972 units wide and leaves a tenth of the canvas
        // free as a margin.
        const float scale = 1080.0f / CustomAdminPanel::WIDTH * 0.9f;
        panel->GetTransform().SetLocalScale({scale, scale, 1.0f});
    });
    Engine::Console::Capture console;
    Engine::ManualClock clock{1.0f / 64.0f};
    {
        Engine::HeadlessHost host(clock);
        host.Boot();
        clock.Step(1.0f / 64.0f);
        // An assertion inside the builder leaves only the builder, so the page has to be checked
        // again here.
        ASSERT_TRUE(panel);
        panel->SetUDIDText("Old Fox");
        clock.Step(1.0f / 64.0f);
        // The running program's own location, read from Linux's /proc, so the picture's place does
        // not depend on the working directory.
        const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "screenshots";
        fs::create_directories(folder);
        const fs::path shot = folder / "custom_admin_panel.png";
        // An old picture would satisfy the existence check below, so it is deleted first.
        fs::remove(shot);
        Engine::ScreenCapture::CaptureScreenshot(shot.string());
        // The capture is only requested above; one more frame runs before the file is looked for.
        clock.Step(1.0f / 64.0f);
        EXPECT_TRUE(fs::exists(shot)) << shot;
        host.Shutdown();
    }
    // The message after `<<` is evaluated only when the check fails, so `front()` is not called on
    // an empty list.
    EXPECT_TRUE(console.ErrorLines().empty()) << console.ErrorLines().front();
    // The fixture's teardown does not touch screen or time, so this test restores them itself.
    Engine::Screen::Reset();
    Engine::Time::Reset();
}

}  // namespace
