/*
 * Checks the Application settings, the mapping from locale names to languages, and the defaults
 * and setters of Screen and Input. All of these are process-wide, so the fixture saves the debug
 * flag and the environment variables before a test, resets Application, and puts everything back
 * afterwards. Language, locale and link rules are tested with tables whose rows each name an input
 * and its expected result. The data folder test works on real folders below the temporary
 * directory, and the link test replaces the opener with one that only collects what it is handed.
 */
#include "engine/Application.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/Console.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

// Application state and the locale variables are process-wide: put back what was there.
class ApplicationTest : public ::testing::Test {
protected:
    // The debug flag is saved by hand because Application::Reset() does not touch it. Values are
    // copied into strings, since the pointer from getenv may go stale once a test calls setenv;
    // nullopt marks a variable that was not set, which differs from one set to nothing.
    void SetUp() override {
        _savedDebug = Application::IsDebugBuild();
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            _savedEnv[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        Application::Reset();
    }
    // Runs after a failed assertion as well. The URL opener is not restored here and survives
    // Reset(), so a test that installs one has to remove it itself.
    void TearDown() override {
        Application::SetIsDebugBuild(_savedDebug);
        Application::Reset();
        Screen::Reset();
        Input::Reset();
        for (const auto& [name, value] : _savedEnv) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

    // Null removes a variable while "" leaves it set but empty; the language table below needs
    // both.
    static void SetLocaleVariables(const char* all, const char* messages, const char* lang) {
        auto put = [](const char* name, const char* value) {
            if (value) {
                setenv(name, value, 1);
            } else {
                unsetenv(name);
            }
        };
        put("LC_ALL", all);
        put("LC_MESSAGES", messages);
        put("LANG", lang);
    }

    // A test that changes a variable missing from this list would leak the change into the tests
    // that run after it.
    static constexpr const char* kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG", "XDG_DATA_HOME", "HOME"};

private:
    bool _savedDebug = false;
    std::map<std::string, std::optional<std::string>> _savedEnv;
};

// SetUp saves the flag without clearing it, so this sees the value the process came with.
TEST_F(ApplicationTest, StartsAsReleaseBuild) { EXPECT_FALSE(Application::IsDebugBuild()); }

TEST_F(ApplicationTest, DebugBuildFlagIsReadAtEachCallAndSurvivesReset) {
    Application::SetIsDebugBuild(true);
    EXPECT_TRUE(Application::IsDebugBuild());
    Application::Reset();
    EXPECT_TRUE(Application::IsDebugBuild());
    Application::SetIsDebugBuild(false);
    EXPECT_FALSE(Application::IsDebugBuild());
}

TEST_F(ApplicationTest, StartUpFactsAndReset) {
    EXPECT_EQ(Application::Platform(), Platform::DesktopPlayer);
    EXPECT_FALSE(Application::IsEditor());
    EXPECT_EQ(Application::TargetFrameRate(), -1);
    EXPECT_FALSE(Application::QuitRequested());
    EXPECT_FALSE(Application::Version().empty());
    EXPECT_FALSE(Application::ProductName().empty());
    EXPECT_FALSE(Application::BundleId().empty());

    // Each setting is moved away from its default and confirmed first; otherwise the checks after
    // Reset() would pass even if it did nothing.
    Application::SetPlatform(Platform::Android);
    Application::SetTargetFrameRate(30);
    Application::Quit();
    Application::OpenURL("https://example.org/a?b=c");
    Application::SetInternetReachability(NetworkReachability::ViaCarrier);
    Application::SetSystemLanguage(SystemLanguage::Turkish);
    EXPECT_EQ(Application::Platform(), Platform::Android);
    EXPECT_EQ(Application::TargetFrameRate(), 30);
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_EQ(Application::OpenedUrls(), std::vector<std::string>{"https://example.org/a?b=c"});
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::ViaCarrier);
    EXPECT_EQ(Application::SystemLanguage(), SystemLanguage::Turkish);

    Application::Reset();
    EXPECT_EQ(Application::Platform(), Platform::DesktopPlayer);
    EXPECT_EQ(Application::TargetFrameRate(), -1);
    EXPECT_FALSE(Application::QuitRequested());
    EXPECT_TRUE(Application::OpenedUrls().empty());
    // Asks for the forced value because InternetReachability() would now scan and give the
    // machine's own answer.
    EXPECT_EQ(Application::ForcedInternetReachability(), std::nullopt);
}

TEST_F(ApplicationTest, ReachabilityNumbersAndForcing) {
    // Pins the numeric values, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(NetworkReachability::NotReachable), 0);
    EXPECT_EQ(static_cast<int>(NetworkReachability::ViaCarrier), 1);
    EXPECT_EQ(static_cast<int>(NetworkReachability::ViaLocalNetwork), 2);
    // The real answer depends on the machine; it is one of the two a desktop can give.
    NetworkReachability real = Application::InternetReachability();
    EXPECT_TRUE(real == NetworkReachability::NotReachable || real == NetworkReachability::ViaLocalNetwork);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::NotReachable);
    Application::SetInternetReachability(std::nullopt);
    // Within a second of the first query this comes from the kept scan, later from a new one; the
    // equality relies on the interfaces not changing during the test.
    EXPECT_EQ(Application::InternetReachability(), real);
}

TEST_F(ApplicationTest, LanguageFollowsTheLocaleVariablesInOrder) {
    struct Case {
        const char *all, *messages, *lang;
        SystemLanguage expected;
    };
    // The second to fourth rows add one variable at a time, showing that LC_MESSAGES beats LANG
    // and LC_ALL beats both. In the "C" row LANG names German, yet the result is Unknown, because
    // the search stops at the first variable that is not empty.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, SystemLanguage::Unknown},
        {nullptr, nullptr, "de_DE.UTF-8", SystemLanguage::German},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", SystemLanguage::French},
        {"tr_TR.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", SystemLanguage::Turkish},
        // An empty variable counts as unset.
        {"", "", "pl_PL", SystemLanguage::Polish},
        {"C", nullptr, "de_DE", SystemLanguage::Unknown},
        {"POSIX", nullptr, nullptr, SystemLanguage::Unknown},
    };
    for (const Case& c : cases) {
        SetLocaleVariables(c.all, c.messages, c.lang);
        EXPECT_EQ(Application::SystemLanguage(), c.expected)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
    // The override wins over LANG, and clearing it brings the environment's answer back at once.
    SetLocaleVariables(nullptr, nullptr, "de_DE");
    Application::SetSystemLanguage(SystemLanguage::Japanese);
    EXPECT_EQ(Application::SystemLanguage(), SystemLanguage::Japanese);
    Application::SetSystemLanguage(std::nullopt);
    EXPECT_EQ(Application::SystemLanguage(), SystemLanguage::German);
}

TEST(SystemLanguageTest, LocaleNamesMapToTheirNumbers) {
    struct Case {
        const char* locale;
        int expected;
    };
    // Case, separator, encoding and modifier make no difference: "EN_gb" gives 10, "zh-tw" 41 and
    // "de_AT@euro" 15. Chinese is split by region, with "zh", CN and SG at 40 and TW and HK at 41,
    // while several codes share a number, as "nb", "nn" and "no" do at 26. Names that are not
    // recognised give 43; "fil_PH" is among them, so the whole language code has to match and not
    // just the "fi" of Finnish.
    const Case cases[] = {
        {"af_ZA", 0},    {"ar_EG.UTF-8", 1},  {"eu_ES", 2},  {"be_BY", 3},  {"bg_BG", 4},
        {"ca_ES", 5},    {"cs_CZ", 7},        {"da_DK", 8},  {"nl_NL", 9},  {"en_US.UTF-8", 10},
        {"EN_gb", 10},   {"en", 10},          {"et_EE", 11}, {"fo_FO", 12}, {"fi_FI", 13},
        {"fr_CA", 14},   {"de_AT@euro", 15},  {"el_GR", 16}, {"he_IL", 17}, {"hu_HU", 18},
        {"is_IS", 19},   {"id_ID", 20},       {"it_IT", 21}, {"ja_JP", 22}, {"ko_KR", 23},
        {"lv_LV", 24},   {"lt_LT", 25},       {"nb_NO", 26}, {"nn_NO", 26}, {"no", 26},
        {"pl_PL", 27},   {"pt_BR", 28},       {"ro_RO", 29}, {"ru_RU", 30}, {"sr_RS@latin", 31},
        {"hr_HR", 31},   {"bs_BA", 31},       {"sh", 31},    {"sk_SK", 32}, {"sl_SI", 33},
        {"es_MX", 34},   {"sv_SE", 35},       {"th_TH", 36}, {"tr_TR", 37}, {"uk_UA", 38},
        {"vi_VN", 39},   {"zh_CN.UTF-8", 40}, {"zh", 40},    {"zh_SG", 40}, {"zh_TW.UTF-8", 41},
        {"zh_HK", 41},   {"zh-tw", 41},       {"hi_IN", 42}, {"C", 43},     {"POSIX", 43},
        {"C.UTF-8", 43}, {"fil_PH", 43},      {"", 43},      {"_", 43},     {"x", 43},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(SystemLanguageFromLocale(c.locale)), c.expected) << c.locale;
    }
}

TEST_F(ApplicationTest, DataFolderIsCreatedWhereItIsSet) {
    // The process id keeps test processes running at the same time out of each other's folders,
    // and the removal clears what an earlier run with the same id may have left.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("app_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);

    Application::SetDataFolder((root / "set" / "deep").string());
    EXPECT_EQ(Application::DataFolder(), (root / "set" / "deep").string());
    EXPECT_TRUE(std::filesystem::is_directory(root / "set" / "deep"));

    // An empty string drops the override, so the calls below follow the environment.
    Application::SetDataFolder("");
    setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
    EXPECT_EQ(Application::DataFolder(), (root / "xdg" / Application::ProductName()).string());
    // A relative XDG_DATA_HOME is invalid and ignored.
    setenv("XDG_DATA_HOME", "relative/place", 1);
    setenv("HOME", (root / "home").c_str(), 1);
    EXPECT_EQ(Application::DataFolder(),
              (root / "home" / ".local" / "share" / Application::ProductName()).string());
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Application::DataFolder(),
              (root / "home" / ".local" / "share" / Application::ProductName()).string());

    // A file in the way is an error, not a folder.
    std::filesystem::create_directories(root);
    {
        // Leaves an empty file at the path then set as the data folder. The root must exist by
        // now, as fopen creates no folders.
        std::FILE* file = std::fopen((root / "file").c_str(), "w");
        std::fclose(file);
    }
    Application::SetDataFolder((root / "file").string());
    EXPECT_THROW(Application::DataFolder(), System::IOException);
    std::filesystem::remove_all(root);
}

TEST_F(ApplicationTest, ScreenSizeSafeAreaAndSleep) {
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    EXPECT_EQ(Screen::SafeArea(), (Screen::Area{0, 0, 1080, 1920}));
    EXPECT_EQ(Screen::SleepTimeout(), Screen::SystemSetting);

    Screen::SetResolution(720, 1280);
    // With no safe area set, it follows the resolution.
    EXPECT_EQ(Screen::SafeArea(), (Screen::Area{0, 0, 720, 1280}));
    EXPECT_THROW(Screen::SetResolution(0, 100), System::ArgumentException);
    EXPECT_THROW(Screen::SetResolution(100, -1), System::ArgumentException);
    // A rejected resolution must leave the old one whole, including the valid 100 passed along
    // with the bad value.
    EXPECT_EQ(Screen::Width(), 720);
    EXPECT_EQ(Screen::Height(), 1280);

    Screen::SetSafeArea({0, 80, 720, 1100});
    // A safe area that was set stays as it is through a change of resolution, until
    // ClearSafeArea() ties it to the screen again.
    Screen::SetResolution(800, 1400);
    EXPECT_EQ(Screen::SafeArea(), (Screen::Area{0, 80, 720, 1100}));
    Screen::ClearSafeArea();
    EXPECT_EQ(Screen::SafeArea(), (Screen::Area{0, 0, 800, 1400}));

    Screen::SetSleepTimeout(Screen::NeverSleep);
    EXPECT_EQ(Screen::SleepTimeout(), Screen::NeverSleep);

    EXPECT_TRUE(Input::MultiTouchEnabled());
    Input::SetMultiTouchEnabled(false);
    EXPECT_FALSE(Input::MultiTouchEnabled());
}

// Only http and https links with a host reach the opener; everything else is warned about and dropped.
TEST_F(ApplicationTest, OpenUrlOpensOnlyWebLinks) {
    struct Case {
        const char* url;
        bool opened;
    };
    // The refused rows fail at different steps: "javascript:" and "mailto:" hold no "://", "file"
    // and "-https" are compared whole and are not web schemes, two rows have no host, and a space
    // or a line break is refused anywhere in the link.
    const Case cases[] = {
        {"https://www.example.com/privacy-policy", true},
        {"HTTP://example.org/a?b=c#d", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nsecond", false},
        {"-https://example.org", false},
        {"", false},
    };
    // The opener captures this vector by reference, so it must be removed before the vector goes
    // out of scope.
    std::vector<std::string> handed;
    Application::SetUrlOpener([&handed](const std::string& url) { handed.push_back(url); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        handed.clear();
        // Empties the recorded links for the next row but keeps the opener, which is why
        // installing it once before the loop is enough.
        Application::Reset();
        Console::Capture console;
        Application::OpenURL(c.url);
        EXPECT_EQ(Application::IsOpenableUrl(c.url), c.opened);
        // A link is either handed over once and recorded once without a warning, or warned about
        // once and neither handed over nor recorded.
        EXPECT_EQ(handed.size(), c.opened ? 1u : 0u);
        EXPECT_EQ(Application::OpenedUrls().size(), c.opened ? 1u : 0u);
        EXPECT_EQ(console.WarningLines().size(), c.opened ? 0u : 1u);
    }
    // With no opener a valid link is still recorded, as in a headless run.
    Application::SetUrlOpener(nullptr);
    Application::OpenURL("https://example.org/recorded");
    EXPECT_EQ(Application::OpenedUrls(), std::vector<std::string>{"https://example.org/recorded"});
}

}  // namespace
}  // namespace Engine
