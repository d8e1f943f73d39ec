/*
 * Tests the localization service against small tables made in code, then checks the shipped table
 * files themselves. The fixture boots a headless engine with its own preferences folder, a fixed
 * device language and a captured console, and points the service at its English and Turkish
 * tables. TestLabel stands for a text widget: it registers with the service when activated, and
 * its call count shows whether a switch reached it. Because the service's state is static,
 * TearDown has to undo the overrides before the next test. The shipped-file tests work without the
 * fixture and read the JSON through the asset reader.
 */
#include "sdk/data/Localization.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/AssetReader.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/text/Text.h"
#include "runtime/TypeBuilder.h"
#include "sdk/core/DeveloperData.h"
#include "sdk/core/Log.h"
#include "sdk/data/BaseLocalizedText.h"
#include "sdk/data/InternalLocalization.h"

// A label whose widget is the engine's text; counts how often it was told a text.
class TestLabel : public Zorv::Ostrel::Tools::BaseLocalizedTextOf<Engine::Text> {
    RT_CLASS(TestLabel);

public:
    void SetText(const std::string& value) override {
        ++calls;
        shown = value;
    }
    std::string GetText() const override { return shown; }

    std::string shown;
    int calls = 0;
};

RT_DEFINE_TYPE(TestLabel, "Tests.TestLabel", "Tests") { type.Base<Zorv::Ostrel::Tools::BaseLocalizedText>(); }

namespace {

namespace fs = std::filesystem;
using Zorv::Ostrel::GameData::Language;
using Entries = std::vector<std::pair<std::string, std::string>>;

// An empty list still gives a table with a TextDict, which is enough for the tests that only ask
// whether a language has a table.
std::shared_ptr<Localization> MakeTable(const Entries& entries) {
    auto table = std::make_shared<Localization>();
    table->TextDict = std::make_shared<Zorv::Ostrel::Tools::Internal::StrStrDict>();
    for (const auto& [key, text] : entries) table->TextDict->Set(key, text);
    return table;
}

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep test processes that run at the same time out of each
        // other's preferences.
        _folder =
            fs::temp_directory_path() / ("localization_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        Engine::PlayerPrefs::Open(_folder.string());
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::SceneManager::RegisterScene("Main", [] {});
        _host.Boot();
        Zorv::Ostrel::Core::Log::ResetForTests();
        Zorv::Ostrel::Core::Log::SetLogRate(Zorv::Ostrel::Core::LogLevel::Info);
        // Without a stored choice the device decides, so fixing it here makes English the starting
        // language on any machine.
        Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
        _english = MakeTable({{"hello", "Hello"}, {"bye", "Bye"}});
        _turkish = MakeTable({{"hello", "Merhaba"}, {"bye", "Hoşça kal"}});
        _tables.Add(Language::English, _english);
        _tables.Add(Language::Turkish, _turkish);
        // The service keeps a pointer to the member, so a test that later changes _tables changes
        // what the service sees.
        Localization::SetTablesForTests(&_tables);
        Localization::SetAutoLocalizationForTests(true);
        _console.Clear();
    }
    void TearDown() override {
        _host.Shutdown();
        Engine::World::Reset();
        Engine::Time::Reset();
        // Has to happen here, since _tables goes away with the fixture and the service would keep
        // a pointer to it.
        Localization::ResetForTests();
        Zorv::Ostrel::Core::DeveloperData::ResetForTests();
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Zorv::Ostrel::Core::Log::ResetForTests();
        Engine::Application::SetSystemLanguage(std::nullopt);
        Engine::PlayerPrefs::Close();
        fs::remove_all(_folder);
    }

    Engine::Ref<TestLabel> MakeLabel(const std::string& key) {
        Engine::Ref<Engine::GameObject> object = Engine::GameObject::Create("label " + key);
        // The object stays inactive until key is set; the label looks up its text and registers
        // when it becomes active, and would otherwise do so without its key.
        object->SetActive(false);
        Engine::Ref<TestLabel> label = object->AddComponent<TestLabel>();
        label->key = key;
        object->SetActive(true);
        return label;
    }

    // The warning lines' messages, without the tag and the time.
    std::vector<std::string> Warnings() const {
        std::vector<std::string> messages;
        for (const std::string& line : _console.WarningLines()) {
            // rfind with position 0 matches only at the start of the line, so a line without this
            // tag is kept whole and shows up in the comparison.
            const std::string prefix = "OSTREL/LOCAL: ";
            std::string message = line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : line;
            messages.push_back(message.substr(0, message.find('\n')));
        }
        return messages;
    }

    fs::path _folder;
    Engine::ManualClock _clock{1.0f / 60.0f};
    Engine::HeadlessHost _host{_clock};
    Engine::Console::Capture _console;
    std::shared_ptr<Localization> _english;
    std::shared_ptr<Localization> _turkish;
    Localization::Tables _tables;
};

// Each row sets the stored text, the device and the tables, then checks both the chosen language
// and what is left in the preferences. An empty storedAfter means the key must be absent, either
// deleted by GetLanguage as unusable or not stored in the first place.
TEST_F(LocalizationTest, LanguageComesFromTheStoredChoiceThenTheDeviceThenEnglish) {
    const struct {
        const char* name;
        std::optional<const char*> stored;
        Engine::SystemLanguage device;
        std::vector<Language> tables;
        Language expected;
        std::optional<const char*> storedAfter;
    } cases[] = {
        {"stored member with a table",
         "Turkish",
         Engine::SystemLanguage::English,
         {Language::English, Language::Turkish},
         Language::Turkish,
         "Turkish"},
        {"wrong letter case: deleted, device used",
         "turkish",
         Engine::SystemLanguage::Turkish,
         {Language::English, Language::Turkish},
         Language::Turkish,
         std::nullopt},
        {"decimal number",
         "10",
         Engine::SystemLanguage::Turkish,
         {Language::English, Language::Turkish},
         Language::English,
         "10"},
        {"stored language without a table: deleted",
         "German",
         Engine::SystemLanguage::German,
         {Language::English},
         Language::English,
         std::nullopt},
        {"not a language at all: deleted",
         "2",
         Engine::SystemLanguage::English,
         {Language::English},
         Language::English,
         std::nullopt},
        {"device language with a table",
         std::nullopt,
         Engine::SystemLanguage::Turkish,
         {Language::English, Language::Turkish},
         Language::Turkish,
         std::nullopt},
        {"device 39 is not Albanian",
         std::nullopt,
         Engine::SystemLanguage::Vietnamese,
         {Language::English, Language::Albanian},
         Language::English,
         std::nullopt},
        {"device 43 is not Portuguese",
         std::nullopt,
         Engine::SystemLanguage::Unknown,
         {Language::English, Language::Portuguese},
         Language::English,
         std::nullopt},
        {"English without an English table",
         std::nullopt,
         Engine::SystemLanguage::German,
         {Language::Turkish},
         Language::English,
         std::nullopt},
        {"no tables at all: English, the choice kept",
         "Turkish",
         Engine::SystemLanguage::Turkish,
         {},
         Language::English,
         "Turkish"},
    };
    for (const auto& c : cases) {
        Localization::Tables tables;
        for (Language language : c.tables) tables.Add(language, MakeTable({}));
        Localization::SetTablesForTests(&tables);
        Engine::PlayerPrefs::DeleteAll();
        if (c.stored) Engine::PlayerPrefs::SetString(Localization::LANGUAGE_KEY, *c.stored);
        Engine::Application::SetSystemLanguage(c.device);
        // Runs before the checks on the store, since the deletion is a side effect of this call.
        EXPECT_EQ(Localization::GetLanguage(), c.expected) << c.name;
        if (c.storedAfter) {
            EXPECT_EQ(Engine::PlayerPrefs::GetString(Localization::LANGUAGE_KEY), *c.storedAfter) << c.name;
        } else {
            EXPECT_FALSE(Engine::PlayerPrefs::HasKey(Localization::LANGUAGE_KEY)) << c.name;
        }
    }
}

TEST_F(LocalizationTest, TextsComeFromTheCurrentOrTheNamedTable) {
    EXPECT_EQ(Localization::GetText("hello"), "Hello");
    EXPECT_EQ(Localization::GetText("missing"), "%@");
    EXPECT_EQ(Localization::GetText("hello", Language::Turkish), "Merhaba");
    // German has no table, yet this lookup logs nothing, as the last check confirms: only the
    // search for the current table and a switch warn.
    EXPECT_EQ(Localization::GetText("hello", Language::German), "%@");
    EXPECT_EQ(Localization::GetAvailableLanguages(),
              (std::vector<Language>{Language::English, Language::Turkish}));
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(LocalizationTest, AMissingTableGivesAnEmptyOneWithOneWarning) {
    Localization::Tables tables;
    tables.Add(Language::Turkish, _turkish);
    Localization::SetTablesForTests(&tables);
    EXPECT_EQ(Localization::GetText("hello"), "%@");
    EXPECT_EQ(Localization::GetText("bye"), "%@");
    ASSERT_TRUE(Localization::Instance());
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"English data can not be found"}));

    // No table at all: still no failure.
    const Localization::Tables none;
    // Setting tables also forgets the current one, so the next lookup goes through the whole
    // choice again, this time with a count of zero.
    Localization::SetTablesForTests(&none);
    EXPECT_EQ(Localization::GetText("hello"), "%@");
}

TEST_F(LocalizationTest, SwitchingWarnsForTheCurrentLanguageAndForOneWithoutATable) {
    Engine::Ref<TestLabel> label = MakeLabel("hello");
    EXPECT_EQ(label->shown, "Hello");
    // English is current through the device alone, with nothing stored. The switch is refused all
    // the same, and the last check shows that it stores nothing.
    Localization::SetLanguage(Language::English);
    Localization::SetLanguage(Language::French);
    EXPECT_EQ(Warnings(),
              (std::vector<std::string>{"English is already selected", "French data can not be found"}));
    // The one call is the label's own start; neither refused switch reached the listeners.
    EXPECT_EQ(label->calls, 1);
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(Localization::LANGUAGE_KEY));
}

TEST_F(LocalizationTest, SwitchingRetextsEveryLabelAndDropsKeysWithoutLabels) {
    Engine::Ref<TestLabel> hello = MakeLabel("hello");
    Engine::Ref<TestLabel> bye = MakeLabel("bye");
    Engine::Ref<TestLabel> gone = MakeLabel("gone");
    EXPECT_EQ(gone->shown, "%@");
    Engine::Object::DestroyImmediate(&gone->GetGameObject());
    EXPECT_FALSE(Localization::CallbackDict().ContainsKey("gone"));

    Localization::SetLanguage(Language::Turkish);
    EXPECT_EQ(hello->shown, "Merhaba");
    EXPECT_EQ(bye->shown, "Hoşça kal");
    EXPECT_EQ(Engine::PlayerPrefs::GetString(Localization::LANGUAGE_KEY), "Turkish");
    EXPECT_EQ(Localization::GetLanguage(), Language::Turkish);
    EXPECT_TRUE(Warnings().empty());

    Engine::Object::DestroyImmediate(&hello->GetGameObject());
    EXPECT_FALSE(Localization::CallbackDict().ContainsKey("hello"));
    EXPECT_TRUE(Localization::CallbackDict().ContainsKey("bye"));
}

TEST_F(LocalizationTest, TwoLanguagesSharingOneTableSwitchWithoutRetexting) {
    _tables.Add(Language::Portuguese, _english);
    Engine::Ref<TestLabel> label = MakeLabel("hello");
    Localization::SetLanguage(Language::Portuguese);
    EXPECT_EQ(Engine::PlayerPrefs::GetString(Localization::LANGUAGE_KEY), "Portuguese");
    // Still the call from the label's start: the choice was stored, but SetLanguage returned
    // before raising the listeners.
    EXPECT_EQ(label->calls, 1);
}

// Changes the registrations from inside a raise. On the first switch the "hello" listener destroys
// one of two labels on "bye" and adds the key "late"; InvokeCallbacks then reaches "bye", where a
// third listener throws.
TEST_F(LocalizationTest, AListenerThatDestroysALabelAndAddsAKeyLosesNeither) {
    Engine::Ref<TestLabel> victim;
    std::vector<std::string> heard;
    const Localization::TextListener addLater(
        [&heard](const std::string& text) { heard.push_back("c:" + text); });
    // Registered first, so it runs before the victim's key is reached.
    Localization::AddListener("hello", Localization::TextListener([&](const std::string& text) {
                                  heard.push_back("a:" + text);
                                  // victim is empty before it is made and after it is destroyed,
                                  // so the second switch neither destroys nor adds anything.
                                  if (!victim) return;
                                  Engine::Object::DestroyImmediate(&victim->GetGameObject());
                                  Localization::AddListener("late", addLater);
                              }));
    victim = MakeLabel("bye");
    Engine::Ref<TestLabel> sameKey = MakeLabel("bye");
    Localization::AddListener(
        "bye", Localization::TextListener([](const std::string&) { throw std::runtime_error("broken"); }));
    _console.Clear();

    Localization::SetLanguage(Language::Turkish);
    // "late" was added after the keys were copied, so its listener has not been called yet.
    EXPECT_EQ(heard, (std::vector<std::string>{"a:Merhaba"}));
    EXPECT_EQ(sameKey->shown, "Hoşça kal");
    EXPECT_FALSE(victim);
    // The dead label and the throwing listener are gone; the label on the same key and the new key stay.
    ASSERT_TRUE(Localization::CallbackDict().ContainsKey("bye"));
    EXPECT_EQ(Localization::CallbackDict().Get("bye").Count(), 1u);
    ASSERT_TRUE(Localization::CallbackDict().ContainsKey("late"));
    EXPECT_EQ(Localization::CallbackDict().Get("late").Count(), 1u);

    Localization::SetLanguage(Language::English);
    // Now "late" is among the keys; neither table has it, so its listener hears the missing text.
    EXPECT_EQ(heard, (std::vector<std::string>{"a:Merhaba", "a:Hello", "c:%@"}));
    EXPECT_EQ(sameKey->shown, "Bye");
    EXPECT_EQ(Localization::CallbackDict().Get("late").Count(), 1u);
}

TEST_F(LocalizationTest, WithoutAutoLocalizationALabelShowsItsTextAndLeaves) {
    Localization::SetAutoLocalizationForTests(false);
    Engine::Ref<TestLabel> label = MakeLabel("hello");
    EXPECT_EQ(label->shown, "Hello");
    EXPECT_FALSE(Localization::CallbackDict().ContainsKey("hello"));
    // Taken while the label still exists, to show below that only the component goes, not its
    // object.
    Engine::Ref<Engine::GameObject> object(&label->GetGameObject());
    // The label removes itself by the time a frame has passed, so the clock is stepped once.
    _clock.Step(1.0f / 60.0f);
    EXPECT_FALSE(label);
    EXPECT_TRUE(object);
    Localization::SetLanguage(Language::Turkish);
    EXPECT_EQ(Localization::GetText("hello"), "Merhaba");
}

TEST_F(LocalizationTest, TheBuildsTablesComeFromDeveloperDataEnglishFirst) {
    // Drops the fixture's tables and auto-localization override, so the service falls back to
    // DeveloperData.
    Localization::ResetForTests();
    // Three parent_path calls lead from sdk/data/Localization_test.cpp to the root folder that
    // holds assets, so the source tree must be present when the test runs.
    Engine::ResourcePath::SetAssetsFolder(fs::path(__FILE__).parent_path().parent_path().parent_path() /
                                          "assets");
    Engine::Application::SetSystemLanguage(Engine::SystemLanguage::German);
    const std::vector<Language> languages = Localization::GetAvailableLanguages();
    ASSERT_GE(languages.size(), 14u);
    EXPECT_EQ(languages.front(), Language::English);
    EXPECT_EQ(Localization::GetLanguage(), Language::German);
    EXPECT_EQ(Localization::GetText("multi_type_b_txt_letter"), "%@ Buchstaben");
    EXPECT_EQ(Localization::GetText("multi_type_b_txt_letter", Language::English), "%@ letters");
    EXPECT_TRUE(Localization::AutoLocalization());
    EXPECT_TRUE(_console.Entries().empty());
}

TEST_F(LocalizationTest, ADestroyedCurrentTableIsChosenAgain) {
    EXPECT_EQ(Localization::GetText("hello"), "Hello");
    // The fixture and the dictionary still own the object, so its memory stays; the engine's
    // destruction alone must empty the service's Ref.
    Engine::Object::DestroyImmediate(_english.get());
    // Without a live replacement TableFor would refuse the entry, and the lookup would warn and
    // give the missing text.
    _tables.Set(Language::English, MakeTable({{"hello", "Hi"}}));
    EXPECT_EQ(Localization::GetText("hello"), "Hi");
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(LocalizationTest, ALabelWhoseKeyChangedStillLeavesItsRegistration) {
    Engine::Ref<TestLabel> label = MakeLabel("hello");
    // Changed after registration: the label must leave under "hello", the key it registered with,
    // or that entry would stay behind.
    label->key = "bye";
    Engine::Object::DestroyImmediate(&label->GetGameObject());
    EXPECT_EQ(Localization::CallbackDict().Count(), 0);
    Localization::AddListener("k", Localization::TextListener());
    EXPECT_FALSE(Localization::CallbackDict().ContainsKey("k"));
}

TEST_F(LocalizationTest, RemovingTheLastListenerDropsTheKey) {
    const Localization::TextListener first([](const std::string&) {});
    const Localization::TextListener second([](const std::string&) {});
    Localization::AddListener("k", first);
    Localization::AddListener("k", second);
    // The two listeners behave alike but must be told apart: removing the first leaves the second
    // and therefore the key.
    Localization::RemoveListener("k", first);
    EXPECT_TRUE(Localization::CallbackDict().ContainsKey("k"));
    Localization::RemoveListener("k", second);
    EXPECT_FALSE(Localization::CallbackDict().ContainsKey("k"));
    Localization::RemoveListener("never", first);
    EXPECT_EQ(Localization::CallbackDict().Count(), 0);
}

}  // namespace

namespace {

// The snapshot of "bye" still holds the middle label's registration when the first listener
// destroys that label. The raise has to pass over it and go on to the last one.
TEST_F(LocalizationTest, ALabelDestroyedByAnEarlierListenerOfItsKeyIsSkippedSafely) {
    Engine::Ref<TestLabel> later;
    Localization::AddListener("bye", Localization::TextListener([&later](const std::string&) {
                                  if (later) Engine::Object::DestroyImmediate(&later->GetGameObject());
                              }));
    later = MakeLabel("bye");
    Engine::Ref<TestLabel> last = MakeLabel("bye");
    Localization::SetLanguage(Language::Turkish);
    EXPECT_FALSE(later);
    EXPECT_EQ(last->shown, "Hoşça kal");
    // Three registrations less the destroyed label's: the destroying listener and the last label.
    EXPECT_EQ(Localization::CallbackDict().Get("bye").Count(), 2u);
}

}  // namespace

namespace {

const fs::path kShippedTables =
    fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets" / "localization";

// The placeholders of a text in order: "%%%d" (a literal percent sign before a number), "%@", "%d", and
// any other "%" with the character after it, so a stray percent sign shows up too.
std::vector<std::string> Placeholders(const std::string& text) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '%') {
            ++i;
        } else if (text.compare(i, 4, "%%%d") == 0) {
            // Tested before the two-character rule, which would split "%%%d" into "%%" and "%d".
            found.emplace_back("%%%d");
            i += 4;
        } else {
            // substr stops at the end of the text, so a lone final percent sign gives "%"; one
            // before a blank, as in "5% off", gives "% ".
            found.push_back(text.substr(i, 2));
            i += 2;
        }
    }
    return found;
}

std::shared_ptr<Localization> ReadShipped(const fs::path& file) {
    // Captures the console for this one read, so anything the reader logs fails the test with the
    // file's name.
    Engine::Console::Capture console;
    System::Object record = Engine::AssetReader::ReadFile(file, System::TypeOf<Localization>());
    EXPECT_TRUE(console.Entries().empty()) << file;
    return record.As<Localization>();
}

TEST(ShippedLocalizationTest, EveryTableHoldsEnglishsKeysWithTheSamePlaceholders) {
    const std::shared_ptr<Localization> english = ReadShipped(kShippedTables / "Localization_English.json");
    ASSERT_TRUE(english && english->TextDict);
    ASSERT_GT(english->TextDict->Count(), 0);
    // Fixed samples check Placeholders itself on real texts, since the loop below compares two of
    // its results and would miss a parser that finds nothing.
    EXPECT_EQ(Placeholders(english->TextOf("profile_ach_txt_leftachivemnts")),
              (std::vector<std::string>{"%@", "%@", "%@"}));
    EXPECT_EQ(Placeholders(english->TextOf("best_toppercent")), (std::vector<std::string>{"%%%d"}));

    int tables = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(kShippedTables)) {
        const std::string name = entry.path().stem().string();
        // Skips InternalLocalization_English and other files. The prefix is 13 characters long, so
        // substr(13) turns "Localization_German" into "German".
        if (name.rfind("Localization_", 0) != 0) continue;
        ++tables;
        EXPECT_TRUE(Zorv::Ostrel::GameData::ParseLanguage(name.substr(13))) << name;
        const std::shared_ptr<Localization> table = ReadShipped(entry.path());
        ASSERT_TRUE(table && table->TextDict) << name;
        // Parallel arrays of unequal length would have left the map empty, and a repeated key would show
        // as a smaller count.
        EXPECT_EQ(table->TextDict->Count(), english->TextDict->Count()) << name;
        // With equal counts, finding every English key proves the key sets equal. The order of
        // placeholders matters too, so a translation that swaps two different ones fails.
        for (const auto& [key, text] : english->TextDict->Inner()) {
            ASSERT_TRUE(table->TextDict->ContainsKey(key)) << name << " lacks " << key;
            EXPECT_EQ(Placeholders(table->TextOf(key)), Placeholders(text)) << name << " " << key;
            EXPECT_FALSE(table->TextOf(key).empty()) << name << " " << key;
        }
    }
    // Keeps the test from passing on a folder where the loop found few tables or none.
    EXPECT_GE(tables, 14);
}

TEST(ShippedLocalizationTest, TheSdkTableLoadsCleanly) {
    Engine::Console::Capture console;
    System::Object record =
        Engine::AssetReader::ReadFile(kShippedTables / "InternalLocalization_English.json",
                                      System::TypeOf<Zorv::Ostrel::Tools::Internal::InternalLocalization>());
    EXPECT_FALSE(record.IsNull());
    EXPECT_TRUE(console.Entries().empty());
}

}  // namespace
