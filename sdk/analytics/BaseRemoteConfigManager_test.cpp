/*
 * Drives the remote-config lookup, the built-in defaults with their conditions, the stored text
 * format and the life of a fetch, using a fake backend whose fetch ends only when a test calls
 * Complete. Tests write assets and PlayerPrefs text, EarlyInit loads them into the static tables,
 * and the getters then choose between override, live, stored and default text. Those tables, the
 * listener chains and the admin overrides are shared by the whole process, so the fixture resets
 * them around each test. The fetch tests add a headless host on a manual clock: waits and
 * listeners move on only when a test steps frames.
 */
#include "sdk/analytics/BaseRemoteConfigManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "runtime/TypeInfo.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/analytics/RC.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/analytics/RemoteConfigManagerPlaceholder.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Log.h"
#include "sdk/data/Language.h"
#include "sdk/testing/ScopedDecimalCommaLocale.h"

namespace Zorv::Ostrel::GameData::Internal {
namespace {

namespace fs = std::filesystem;
using Condition = BaseRemoteConfigManager::Condition;
using ValueMap = BaseRemoteConfigManager::ValueMap;

// Spelled out rather than taken from KEY_VALUE_SEPARATOR, so a change to that constant, which
// would leave already stored text unreadable, makes the format tests fail.
const std::string kSep = "\xE2\x88\xAB";

// A backend whose SDK is a map and whose fetch ends when the test says so.
class FakeRemoteBackend final : public BaseRemoteConfigManager {
public:
    using BaseRemoteConfigManager::FetchOutcome;

    // Fetch only counts here, so Init always returns with the fetch open and the first-fetch wait
    // running, and the test decides when, or whether, it completes.
    void Init() override {
        Fetch();
        StartFirstFetchWait();
    }
    void Fetch() override { ++fetchCalls; }
    // A key the map lacks reads as empty text, not as an error. That is why a lookup after a
    // successful fetch gives "" for such a key instead of moving on to the stored value.
    std::string GetValueInternal(std::string_view key) override {
        if (throwOnRead) throw System::InvalidOperationException("SDK broken");
        const std::string* value = sdkValues.Find(key);
        return value == nullptr ? std::string() : *value;
    }
    std::string SerializeLastFetchedValues() override { return SerializeValues(sdkValues); }
    // The time is read inside the callback, so with failTimeRead set the exception rises within
    // PeriodicFetchSince, where the base class has to deal with it.
    void PeriodicFetch(bool paused) override {
        PeriodicFetchSince(paused, [this] {
            if (failTimeRead) throw System::InvalidOperationException("no fetch time");
            return lastFetch;
        });
    }

    // Only a success moves lastFetch, and it does so before CompleteFetch runs. The refetch tests
    // measure their intervals from this moment.
    void Complete(FetchOutcome outcome) {
        if (outcome == FetchOutcome::Success) lastFetch = System::DateTime::UtcNow();
        CompleteFetch(outcome);
    }

    ValueMap sdkValues;
    int fetchCalls = 0;
    bool throwOnRead = false;
    bool failTimeRead = false;
    System::DateTime lastFetch;
};

// Entries are added in written order, and the tests that compare a whole serialized text rely on
// the dictionary keeping that order.
ValueMap Map(std::initializer_list<std::pair<std::string, std::string>> entries) {
    ValueMap map;
    for (const auto& [key, value] : entries) map.Add(std::string(key), std::string(value));
    return map;
}

class RemoteConfigTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run side by side out of each other's folder, and
    // remove_all clears what an earlier run with the same id left behind. The folder has to exist
    // before PlayerPrefs opens in it. The log rate is set to Info because the conditions test
    // reads an info line.
    void SetUp() override {
        _folder = fs::temp_directory_path() / ("rconfig_test_" + std::to_string(::getpid()));
        fs::remove_all(_folder);
        fs::create_directories(_folder / "assets");
        Engine::PlayerPrefs::Open(_folder.string());
        Engine::ResourcePath::SetAssetRoots({_folder / "assets"});
        RemoteConfigManager::ResetForTests();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        Core::Log::ResetForTests();
        Core::Log::SetLogRate(Core::LogLevel::Info);
    }
    // The manager is reset while the preferences and the asset root are still in place, and
    // PlayerPrefs is closed before its folder is deleted.
    void TearDown() override {
        RemoteConfigManager::ResetForTests();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        Core::Log::ResetForTests();
        Engine::ResourcePath::SetAssetRoots({});
        Engine::PlayerPrefs::Close();
        fs::remove_all(_folder);
    }
    // Binary mode writes line breaks unchanged, which matters because they separate records. The
    // temporary stream closes at the end of the statement, so the text is on disk before a
    // following EarlyInit reads it. An existing asset is replaced, which lets a table loop call
    // this for every case.
    void WriteAsset(const std::string& name, const std::string& text) {
        std::ofstream(_folder / "assets" / (name + ".txt"), std::ios::binary) << text;
    }
    // Returns the same object it installs, so a test can steer the very backend that
    // RemoteConfigManager reads from.
    std::shared_ptr<FakeRemoteBackend> UseFake() {
        auto fake = std::make_shared<FakeRemoteBackend>();
        RemoteConfigManager::SetInstanceForTests(fake);
        return fake;
    }
    // Looks for part of a line at any log level, among the entries since the last
    // _console.Clear().
    bool Logged(const std::string& text) const {
        for (const auto& entry : _console.Entries()) {
            if (entry.text.find(text) != std::string::npos) return true;
        }
        return false;
    }

    fs::path _folder;
    // Captures for the whole test, so a test that checks the lines of one step clears it just
    // before that step; otherwise lines from the setup or from an earlier case could match.
    Engine::Console::Capture _console;
};

// ---- Stored format ----------------------------------------------------------------------------------

TEST_F(RemoteConfigTest, StoredFormatRoundTripsMultiLineValuesAndReadsEmptyTextAsEmpty) {
    const ValueMap values = Map({{"a", "1"}, {"b", "x\ny"}});
    const std::string text = BaseRemoteConfigManager::SerializeValues(values);
    // Split at the separator, this text gives "a", "1\nb" and "x\ny". The middle piece holds the
    // value 1 and the next key b, while the last piece is a value as a whole, so its own line
    // break survives.
    EXPECT_EQ(text, "a" + kSep + "1\nb" + kSep + "x\ny");
    const ValueMap read = BaseRemoteConfigManager::DeserializeValues(text);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.Get("a"), "1");
    EXPECT_EQ(read.Get("b"), "x\ny");
    EXPECT_EQ(BaseRemoteConfigManager::DeserializeValues("").Count(), 0);
    // Blank text trims to nothing and gives an empty table, not a FormatException, so a first run
    // with nothing stored loads without an error.
    EXPECT_EQ(BaseRemoteConfigManager::DeserializeValues(" \n\t ").Count(), 0);
    EXPECT_EQ(BaseRemoteConfigManager::SerializeValues(ValueMap()), "");
    // The whole text is trimmed; empty pieces are skipped.
    const ValueMap padded = BaseRemoteConfigManager::DeserializeValues("  k" + kSep + kSep + "v \n");
    // The text trims to k, two separators and v. The empty piece between the separators is
    // dropped, which leaves k paired with v.
    ASSERT_EQ(padded.Count(), 1);
    EXPECT_EQ(padded.Get("k"), "v");
}

TEST_F(RemoteConfigTest, StoredFormatRefusesRepeatedKeysAndPiecesWithoutLineBreak) {
    // The first text names the key a twice. In the second the middle piece is "1 b": with no line
    // break, nothing tells where the value ends and the next key starts.
    for (const std::string& text : {"a" + kSep + "1\na" + kSep + "2", "a" + kSep + "1 b" + kSep + "2"}) {
        EXPECT_THROW(BaseRemoteConfigManager::DeserializeValues(text), System::FormatException) << text;
    }
}

TEST_F(RemoteConfigTest, WriterSkipsEntriesTheFormatCannotCarryAndKeepsTheRest) {
    // One bad entry would spoil the whole text. With "bad value" written out, its x would stand
    // between two separators as a piece without a line break, and the next read would throw and
    // lose the good entries too.
    const ValueMap values = Map({{"good", "1"},
                                 {"bad value", "x" + kSep + "y"},
                                 {"bad\nkey", "2"},
                                 {"bad" + kSep + "key", "3"},
                                 {"last", "z"}});
    const std::string text = BaseRemoteConfigManager::SerializeValues(values);
    // Reading the text back proves that what was kept is still well formed, with no half record
    // left where an entry was skipped.
    const ValueMap read = BaseRemoteConfigManager::DeserializeValues(text);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.Get("good"), "1");
    EXPECT_EQ(read.Get("last"), "z");
    // One warning for each of the three skipped entries.
    EXPECT_EQ(_console.WarningLines().size(), 3u);
    EXPECT_TRUE(Logged("bad value"));
}

// ---- Lookup -----------------------------------------------------------------------------------------

TEST_F(RemoteConfigTest, LookupTakesOverrideLiveStoredThenDefault) {
    // The warning is tied to passing the override, live and stored sources, not to the result: it
    // is expected both when a default is served and when there is none.
    const char* kMissing = "Couldn't find specified key, returning default value for : k";
    const struct {
        const char* what;
        std::optional<std::string> override_;
        // True and false are reached by completing the fetch with Success or Failure. No value
        // means that no fetch has completed, and the lookup then treats the live text as it does
        // after a failure: it is not used.
        std::optional<bool> status;
        std::optional<std::string> sdk;
        // Present but empty stored text counts as a value and stops the search, so only a missing
        // record lets the default through.
        std::optional<std::string> stored;
        std::optional<std::string> defaultValue;
        std::optional<std::string> expected;
        bool warned;
    } cases[] = {
        {"override wins after a fetch", "o", true, "s", "st", "d", "o", false},
        {"override wins before a fetch", "o", std::nullopt, std::nullopt, "st", "d", "o", false},
        {"live value after success", std::nullopt, true, "s", "st", "d", "s", false},
        {"key missing from the source reads empty", std::nullopt, true, std::nullopt, "st", "d", "", false},
        {"failed fetch uses stored", std::nullopt, false, "s", "st", "d", "st", false},
        {"no status uses stored", std::nullopt, std::nullopt, "s", "st", "d", "st", false},
        {"stored empty text is a value", std::nullopt, false, std::nullopt, "", "d", "", false},
        {"default last", std::nullopt, false, "s", std::nullopt, "d", "d", true},
        {"nothing anywhere", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the test, not once for each row, so the manager and the overrides of
        // the previous row have to be cleared here.
        RemoteConfigManager::ResetForTests();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        auto fake = UseFake();
        if (c.override_)
            Admin::RemoteConfigPanel::ModifiedParametersDict().Set(std::string("k"), *c.override_);
        if (c.sdk) fake->sdkValues.Set(std::string("k"), *c.sdk);
        // The extra record keeps an empty stored value readable. If the text ended right after the
        // separator, the empty last piece would be dropped; with "\nother" following, k is read
        // with the value "".
        Engine::PlayerPrefs::SetString(BaseRemoteConfigManager::LAST_FETCHED_KEY,
                                       c.stored ? "k" + kSep + *c.stored + "\nother" + kSep + "x" : "");
        WriteAsset("OstrelRemoteDefaults", c.defaultValue ? "k" + kSep + *c.defaultValue : "");
        // Must come after the preference and the asset are written, since the lookup reads the
        // tables loaded here and not the files.
        RemoteConfigManager::EarlyInit();
        if (c.status == true) fake->Complete(FakeRemoteBackend::FetchOutcome::Success);
        if (c.status == false) fake->Complete(FakeRemoteBackend::FetchOutcome::Failure);
        // Loading and completing may log lines of their own; clearing now leaves only what the
        // lookup itself logs.
        _console.Clear();
        EXPECT_EQ(RemoteConfigManager::GetValue("k"), c.expected);
        EXPECT_EQ(Logged(kMissing), c.warned);
    }
}

TEST_F(RemoteConfigTest, ABrokenSourceFallsBackToTheDefaultWithAWarning) {
    auto fake = UseFake();
    WriteAsset("OstrelRemoteDefaults", "k" + kSep + "d");
    RemoteConfigManager::EarlyInit();
    fake->Complete(FakeRemoteBackend::FetchOutcome::Success);
    // Set after the success, so the lookup does choose the live source and the exception comes
    // from the read itself.
    fake->throwOnRead = true;
    _console.Clear();
    // The built-in default d wins over the caller's "x", which is meant for a key that has no text
    // in any source.
    EXPECT_EQ(RemoteConfigManager::GetStringValue("k", "x"), "d");
    EXPECT_TRUE(Logged("Firebase failed to initialize, returning default value for: k"));
    // The admin's comparison source skips the overrides only.
    Admin::RemoteConfigPanel::ModifiedParametersDict().Set(std::string("k"), std::string("o"));
    fake->throwOnRead = false;
    fake->sdkValues.Set(std::string("k"), std::string("s"));
    // The override o hides the live s in the normal lookup, while the second lookup passes over it
    // and still reaches the live source.
    EXPECT_EQ(RemoteConfigManager::GetValue("k"), std::optional<std::string>("o"));
    EXPECT_EQ(RemoteConfigManager::GetValueWithoutOverrides("k"), std::optional<std::string>("s"));
}

// ---- Getters ----------------------------------------------------------------------------------------

TEST_F(RemoteConfigTest, GettersConvertTheTextOrGiveTheDefault) {
    // Under this locale a comma is the decimal mark. Number parsing must not follow it: 12.5 has
    // to stay 12.5, and the comma in "1,5" is taken as a group mark, which gives 15.
    Testing::ScopedDecimalCommaLocale comma;
    const struct {
        // Set as an override, because an override is served without any fetch or loaded table.
        std::string text;
        bool asBool;         // the default is true: any text that is not a true word gives false
        // Text that is not a plain whole number in range gives the caller's default. So "12.5",
        // "(3)" and 2147483648, one more than the largest 32-bit value, all give -1, while blanks
        // around a number and a leading sign are accepted.
        std::int32_t asInt;  // default -1
        // Accepts more forms than the integer getter: parentheses or a trailing minus make the
        // number negative, and an exponent works, so "2e3" gives 2000. A blank between sign and
        // digits, as in "- 4", is refused and gives the default.
        float asFloat;       // default -1
    } cases[] = {
        {" ON ", true, -1, -1.0f},
        {"True", true, -1, -1.0f},
        {"1", true, 1, 1.0f},
        {"yes", false, -1, -1.0f},
        {"", false, -1, -1.0f},
        {" -42 ", false, -42, -42.0f},
        {"+7", false, 7, 7.0f},
        {"12.5", false, -1, 12.5f},
        {"1,5", false, -1, 15.0f},
        {"1,000.25", false, -1, 1000.25f},
        {"(3)", false, -1, -3.0f},
        {"3-", false, -1, -3.0f},
        {"2e3", false, -1, 2000.0f},
        {"\xC2\xA4"
         "5",
         false, -1, 5.0f},
        {"2147483648", false, -1, 2147483648.0f},
        {"- 4", false, -1, -1.0f},
        {"0x10", false, -1, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Admin::RemoteConfigPanel::ModifiedParametersDict().Set(std::string("k"), c.text);
        // The default is true so that a false result can come only from the text. "yes" and even
        // empty text give false, since the default applies only when there is no text at all.
        EXPECT_EQ(RemoteConfigManager::GetBoolValue("k", true), c.asBool);
        EXPECT_EQ(RemoteConfigManager::GetIntValue("k", -1), c.asInt);
        EXPECT_FLOAT_EQ(RemoteConfigManager::GetFloatValue("k", -1.0f), c.asFloat);
        // Text is returned untouched: " ON " keeps the blanks that the bool getter ignores.
        EXPECT_EQ(RemoteConfigManager::GetStringValue("k", "d"), c.text);
    }
    Admin::RemoteConfigPanel::ModifiedParametersDict().Set(std::string("k"), std::string("NaN"));
    // NaN compares unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(RemoteConfigManager::GetFloatValue("k", 0.0f)));
    Admin::RemoteConfigPanel::ModifiedParametersDict().Set(std::string("k"), std::string("-Infinity"));
    EXPECT_EQ(RemoteConfigManager::GetFloatValue("k", 0.0f), -std::numeric_limits<float>::infinity());
    // No text at all: the caller's defaults.
    EXPECT_TRUE(RemoteConfigManager::GetBoolValue("absent", true));
    EXPECT_EQ(RemoteConfigManager::GetIntValue("absent", 5), 5);
    EXPECT_EQ(RemoteConfigManager::GetFloatValue("absent", 2.5f), 2.5f);
}

TEST_F(RemoteConfigTest, JsonGettersReadArraysMapsAndKeyObjects) {
    auto& overrides = Admin::RemoteConfigPanel::ModifiedParametersDict();
    overrides.Set(std::string("list"), std::string(R"(["a", "b", "c"])"));
    overrides.Set(std::string("map"), std::string(R"({"b": 2, "a": 1})"));
    overrides.Set(std::string("active_languages"), std::string(R"(["English", "Turkish"])"));
    // Cut off after the comma, so parsing fails. The getter then gives no value, or the caller's
    // default when one is passed, and does not throw.
    overrides.Set(std::string("broken"), std::string(R"(["a", )"));
    // Texts, not ints: g++ 12 with the sanitizers warns falsely on an optional vector of ints.
    using Texts = std::vector<std::string>;
    EXPECT_EQ(RemoteConfigManager::GetJsonArray<std::string>("list"), (Texts{"a", "b", "c"}));
    EXPECT_EQ(RemoteConfigManager::GetJsonArray<std::string>("broken"), std::nullopt);
    EXPECT_EQ(RemoteConfigManager::GetJsonArray<std::string>("broken", Texts{"z"}), Texts{"z"});
    const auto map = RemoteConfigManager::GetJsonDictionary<int>("map");
    ASSERT_TRUE(map.has_value());
    ASSERT_EQ(map->Count(), 2);
    // The object is written with b before a, so finding b first shows that the map keeps the
    // written order and does not sort its keys.
    EXPECT_EQ(map->begin()->Key, "b");
    // The overload without a type gives raw JSON elements. The empty fallback turns a failed read
    // into a size of 0, a plain test failure instead of a read from an empty optional.
    EXPECT_EQ(RemoteConfigManager::GetJsonArray("list").value_or(std::vector<Tools::JsonObject>{}).size(),
              3u);
    // The names in the text are matched to Language values, so a list uses "English" and not a
    // number.
    const auto languages = RemoteConfigManager::GetJsonClass<std::vector<Language>>(RC::active_languages);
    EXPECT_EQ(languages, (std::vector<Language>{Language::English, Language::Turkish}));
    EXPECT_EQ(RC::active_languages->GetJsonArray<std::string>(),
              (std::vector<std::string>{"English", "Turkish"}));
    // Nothing holds this key, since the tables are empty without EarlyInit. With no default
    // passed, the int getter falls to 0, while the string getter can still report that there is no
    // value.
    EXPECT_EQ(RC::OST_penalty->GetIntValue(), 0);
    EXPECT_EQ(RC::OST_penalty->GetStringValue(), std::nullopt);
}

// ---- Conditions and defaults ------------------------------------------------------------------------

TEST_F(RemoteConfigTest, ConditionsParseTheirPiecesAsWritten) {
    // The pieces are joined by "&&" with no blanks around it. The comparator is the text between
    // "app.version." and the opening parenthesis.
    const Condition full(
        "c", "app.id == '1:23:android:ab'&&app.version.>=(['2.1.0'])&&device.country in ['TR', 'AZ']");
    EXPECT_EQ(full.PlatformId(), std::optional<std::string>("1:23:android:ab"));
    EXPECT_EQ(full.Version(), "2.1.0");
    EXPECT_EQ(full.VersionComparator(), ">=");
    EXPECT_EQ(full.Countries(), (std::vector<std::string>{"TR", "AZ"}));
    // The blank after "&&" hides the country piece.
    const Condition blank("c", "app.id == 'x' && device.country in ['TR']");
    EXPECT_EQ(blank.PlatformId(), std::optional<std::string>("x"));
    // A hidden piece is no error: the condition simply holds no countries and therefore does not
    // restrict by country.
    EXPECT_TRUE(blank.Countries().empty());
    // Each text lacks a quote, a bracket or another mark that its piece needs. Throwing matters
    // because a half-read piece would leave a condition that tests less than its text says.
    for (const char* broken : {"app.id == x", "app.version.>=['2.1']", "app.version >=('2.1')",
                               "device.country ['TR']", "device.country in ['TR'", "app.id == 'x"}) {
        EXPECT_THROW(Condition("bad", broken), System::FormatException) << broken;
    }
}

// Version parts are compared as numbers, not as text: 2.1.0 is below 2.10.0 because 1 is less than
// 10. The first part that differs decides the result.
TEST_F(RemoteConfigTest, ConditionsCompareAppIdVersionAndCountry) {
    const struct {
        // An expression without an app id is not met, even if its version test would pass. In the
        // last row the blank after "&&" hides the version piece, so the app id alone decides and
        // version 1.0 passes in spite of ">9".
        const char* expression;
        // Parts that only the condition has are ignored, so app 2.1 exactly matches 2.1.5. Parts
        // that only the app has still count: 2.1.3 is above 2.1, while 2.1.0 is not. A part that
        // is not a number fails the test only when it is reached: 3.beta against 3 fails, but
        // 2.beta is already decided by 2 < 3.
        const char* appVersion;
        // The device's country is brought to upper case before the search but the condition's list
        // is not, so device "tr" matches 'TR' and device "TR" does not match 'tr'.
        const char* country;
        // A comparator outside the known set, such as "==", gives false instead of an exception,
        // even when the two versions are equal.
        bool met;
    } cases[] = {
        {"app.id == 'id'&&app.version.>=(['2.1.0'])", "2.1.0", "US", true},
        {"app.id == 'id'&&app.version.>(['2.1.0'])", "2.1.0", "US", false},
        {"app.id == 'id'&&app.version.<(['2.10.0'])", "2.1.0", "US", true},
        {"app.id == 'id'&&app.version.exactlyMatches(['2.1.5'])", "2.1", "US", true},
        {"app.id == 'id'&&app.version.<=(['2.1'])", "2.1.3", "US", false},
        {"app.id == 'id'&&app.version.>=(['2.1'])", "2.1.3", "US", true},
        {"app.id == 'id'&&app.version.>(['2.1'])", "2.1.0", "US", false},
        {"app.id == 'id'&&app.version.>=(['2.x'])", "2.1.0", "US", false},
        {"app.id == 'id'&&app.version.<=(['3'])", "3.beta", "US", false},
        {"app.id == 'id'&&app.version.<=(['3'])", "2.beta", "US", true},
        {"app.id == 'id'&&app.version.==(['2.1.0'])", "2.1.0", "US", false},
        {"app.id == 'id'&&device.country in ['TR']", "1.0", "TR", true},
        {"app.id == 'id'&&device.country in ['TR']", "1.0", "tr", true},
        {"app.id == 'id'&&device.country in ['tr']", "1.0", "TR", false},
        {"app.id == 'id'&&device.country in ['TR']", "1.0", "US", false},
        {"app.id == 'other'", "1.0", "US", false},
        {"app.version.>=(['1.0'])", "1.0", "US", false},
        {"app.id == 'id' && app.version.>(['9'])", "1.0", "US", true},
    };
    for (const auto& c : cases) {
        const Condition condition("name", c.expression);
        EXPECT_EQ(condition.IsConditionMet({"id", c.appVersion, c.country}), c.met)
            << c.expression << " / " << c.appVersion << " / " << c.country;
    }
    // The rows that were met have logged their own info lines, and the check below expects exactly
    // one.
    _console.Clear();
    EXPECT_TRUE(Condition("tr_users", "app.id == 'id'").IsConditionMet({"id", "1", "US"}));
    EXPECT_EQ(_console.InfoLines(), std::vector<std::string>{"Conditions met for: tr_users"});
}

TEST_F(RemoteConfigTest, DefaultsApplyTheFirstMetConditionInWrittenOrder) {
    WriteAsset("OstrelRemoteConfigConditions",
               R"([{"name": "tr_users", "expression": "app.id == 'the app id'&&device.country in ['TR']"},
                   {"name": "everyone", "expression": "app.id == 'the app id'"}])");
    // Conditional values are tried in written order. "unknown" names no loaded condition and is
    // passed over, then tr_users is tried before everyone, so a device in TR gets 45 although both
    // conditions hold.
    const std::string record =
        R"({"defaultValue": {"value": 30}, "conditionalValues": {"unknown": {"value": 1}, "tr_users": {"value": 45}, "everyone": {"value": true}}})";
    // Two records have gaps: in "novalue" the default object has no "value" member, and in "skip"
    // the conditional entry has none although its condition can be met.
    WriteAsset("OstrelRemoteDefaults",
               "plain" + kSep + "30\nrecord" + kSep + record + "\nnovalue" + kSep +
                   R"({"defaultValue": {"other": 1}})" + "\nskip" + kSep +
                   R"({"defaultValue": {"value": "d"}, "conditionalValues": {"tr_users": {}}})");
    RemoteConfigManager::EarlyInit();
    ASSERT_EQ(BaseRemoteConfigManager::Conditions().Count(), 2);
    const struct {
        const char* country;
        const char* key;
        // JSON values come back as text: the number 45 as "45" and true as "True". Without a
        // usable "value" the raw record itself is returned, and a met condition without a value
        // falls through to the default d.
        std::optional<std::string> expected;
    } cases[] = {
        {"TR", "plain", "30"},    {"TR", "record", "45"},
        {"US", "record", "True"}, {"TR", "novalue", R"({"defaultValue": {"other": 1}})"},
        {"TR", "skip", "d"},      {"TR", "absent", std::nullopt},
    };
    for (const auto& c : cases) {
        // The environment changes between rows without a new EarlyInit, because conditions are
        // tested on each read and not when the tables load.
        BaseRemoteConfigManager::SetConditionEnvironmentForTests(
            Condition::Environment{"the app id", "1.0", c.country});
        EXPECT_EQ(BaseRemoteConfigManager::GetDefaultValue(c.key), c.expected)
            << c.key << " in " << c.country;
    }
    BaseRemoteConfigManager::SetConditionEnvironmentForTests(
        Condition::Environment{"another app", "1.0", "TR"});
    // With another app id neither condition holds, so the record's own default 30 is used.
    EXPECT_EQ(BaseRemoteConfigManager::GetDefaultValue("record"), std::optional<std::string>("30"));
    // Broken or oddly shaped records must not make a lookup throw. Only that is checked here, not
    // which text comes back.
    for (const char* raw :
         {"", "{", "{\"defaultValue\": 5}", "[1]", "{\"defaultValue\": {\"value\": null}}"}) {
        EXPECT_NO_THROW(BaseRemoteConfigManager::GetConditionalValue(raw)) << raw;
    }
}

TEST_F(RemoteConfigTest, OneBadTableLeavesOnlyItselfEmpty) {
    const struct {
        const char* what;
        std::string conditions;
        std::string defaults;
        std::string stored;
        // A table is kept whole or not at all. In the "repeated" row the first condition is valid,
        // yet the count is 0, because the second one makes the load throw.
        int conditionCount, defaultCount, storedCount;
        const char* error;
    } cases[] = {
        {"not an array", R"({"name": "a"})", "d" + kSep + "1", "s" + kSep + "1", 0, 1, 1, "not a JSON array"},
        {"no expression", R"([{"name": "a"}])", "d" + kSep + "1", "", 0, 1, 0, "condition a has no text"},
        {"repeated", R"([{"name": "a", "expression": "app.id == 'x'"}, {"name": "a", "expression": ""}])",
         "d" + kSep + "1", "", 0, 1, 0, "condition a is repeated"},
        {"bad piece", R"([{"name": "q", "expression": "app.id == x"}])", "", "", 0, 0, 0, "condition q has"},
        {"bad defaults", "[]", "d" + kSep + "1 e" + kSep + "2", "s" + kSep + "1", 0, 0, 1,
         "defaults could not"},
        {"bad stored", R"([{"name": "a", "expression": "app.id == 'x'"}])", "d" + kSep + "1",
         "s" + kSep + "1\ns" + kSep + "2", 1, 1, 0, "stored values could not"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All three sources are written for each row, empty ones included, so a row does not see
        // input from the one before.
        WriteAsset("OstrelRemoteConfigConditions", c.conditions);
        WriteAsset("OstrelRemoteDefaults", c.defaults);
        Engine::PlayerPrefs::SetString(BaseRemoteConfigManager::LAST_FETCHED_KEY, c.stored);
        _console.Clear();
        // There is no reset between rows, so each load also has to replace the table of the
        // previous row. The "bad piece" row expects 0 defaults right after a row that loaded 1.
        RemoteConfigManager::EarlyInit();
        EXPECT_EQ(BaseRemoteConfigManager::Conditions().Count(), c.conditionCount);
        EXPECT_EQ(BaseRemoteConfigManager::Defaults().Count(), c.defaultCount);
        EXPECT_EQ(BaseRemoteConfigManager::LastFetched().Count(), c.storedCount);
        // An assertion that stops the test, because the next line reads the first error. The exact
        // count also shows that the two good tables loaded without complaint.
        ASSERT_EQ(_console.ErrorLines().size(), 1u);
        EXPECT_NE(_console.ErrorLines()[0].find(c.error), std::string::npos) << _console.ErrorLines()[0];
        // The stored text stays as it was until the next store.
        EXPECT_EQ(Engine::PlayerPrefs::GetString(BaseRemoteConfigManager::LAST_FETCHED_KEY), c.stored);
    }
}

// ---- Key table and shipped assets -------------------------------------------------------------------

TEST_F(RemoteConfigTest, KeyTableListsThirtyKeysInOrderWithCategories) {
    // Finds the key table by its runtime name and assembly, so renaming the class or its namespace
    // breaks this lookup although the code still compiles.
    const System::TypeInfo* type = System::TypeInfo::GetType("Zorv.Ostrel.GameData.RC, Ostrel.Generated");
    ASSERT_NE(type, nullptr);
    const auto fields = type->GetFields(System::BindingFlags::Static | System::BindingFlags::Public);
    // Has to stop the test on a mismatch, since the loop below uses the field index to read the 30
    // expected names.
    ASSERT_EQ(fields.size(), 30u);
    const char* const expected[] = {"OST_active_mediations",
                                    "OST_adaptive_banner_enabled",
                                    "OST_admin_key",
                                    "OST_af_event_sample_rate",
                                    "OST_appsflyer_host",
                                    "OST_asset_bundle",
                                    "OST_background_interstitial",
                                    "OST_banner_background",
                                    "OST_banner_config",
                                    "OST_banner_min_level",
                                    "OST_banner_timer",
                                    "OST_consent_manager",
                                    "OST_event_sample_rate",
                                    "OST_flow_banner",
                                    "OST_flow_inter",
                                    "OST_flow_rewarded",
                                    "OST_force_update",
                                    "OST_help_center_config",
                                    "OST_inter_min_level",
                                    "OST_interstitial_interval",
                                    "OST_max_ads_muted",
                                    "OST_network_connectivity",
                                    "OST_notification",
                                    "OST_penalty",
                                    "OST_rc_fetch_interval",
                                    "OST_rewardedinter_coefficient",
                                    "OST_user_property_configs",
                                    "active_languages",
                                    "game_server_endpoint",
                                    "online_languages"};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i]->Name(), expected[i]);
        // The fields are static, so no object is passed to read them.
        const auto key = fields[i]->GetValue(nullptr).As<RC>();
        ASSERT_NE(key, nullptr) << expected[i];
        EXPECT_EQ(key->ToString(), expected[i]);
        // Indexes 0 to 26 are the keys that start with "OST_"; the last three, 27 to 29, belong to
        // "Others". A key added in the middle moves this boundary.
        EXPECT_EQ(key->GetCategory(), i < 27 ? "Ostrel" : "Others") << expected[i];
        EXPECT_TRUE(key->IsUsed()) << expected[i];
    }
    EXPECT_EQ(RC::game_server_endpoint->ToString(), "game_server_endpoint");
}

TEST_F(RemoteConfigTest, ShippedDefaultsGiveTheEndpointAndLanguagesWithoutAnAdminKey) {
    // Goes up from this source file through sdk/analytics and sdk to the project root, then into
    // assets. The test therefore needs the source tree at the path it was compiled from, and
    // moving this file to another depth breaks the path.
    Engine::ResourcePath::SetAssetRoots(
        {fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets"});
    RemoteConfigManager::EarlyInit();
    // A table that fails to load is only logged and left empty, so this check is what separates an
    // asset that is empty on purpose from a broken one.
    EXPECT_TRUE(_console.ErrorLines().empty());
    EXPECT_EQ(BaseRemoteConfigManager::Conditions().Count(), 0);
    EXPECT_FALSE(BaseRemoteConfigManager::Defaults().ContainsKey(std::string("OST_admin_key")));
    const std::optional<std::string> endpoint = RemoteConfigManager::GetStringValue(RC::game_server_endpoint);
    ASSERT_TRUE(endpoint.has_value());
    // The default is a format text whose {0} takes the language code, here "en".
    EXPECT_EQ(System::Format(*endpoint, "en"), "http://127.0.0.1:8470/en");
    for (const auto& key : {RC::active_languages, RC::online_languages}) {
        const auto languages = RemoteConfigManager::GetJsonClass<std::vector<Language>>(key);
        ASSERT_TRUE(languages.has_value()) << key->ToString();
        EXPECT_NE(std::find(languages->begin(), languages->end(), Language::English), languages->end());
    }
}

// ---- Fetch ------------------------------------------------------------------------------------------

constexpr float kFrame = 0.25f;

class RemoteFetchTest : public RemoteConfigTest {
protected:
    // The base setup comes first because it resets the manager, which would drop a backend
    // installed earlier. The scene is registered before the host boots, and the fake goes in last,
    // so booting does not touch it.
    void SetUp() override {
        RemoteConfigTest::SetUp();
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::SceneManager::RegisterScene("Empty", [] {});
        _host.Boot();
        _fake = UseFake();
    }
    // The host stops before the state it runs on is reset. The test lets go of its backend before
    // the base teardown, so the fixture does not keep it alive past the manager's reset.
    void TearDown() override {
        _host.Shutdown();
        Core::Internal::CoroutineManager::ResetForTests();
        Core::BaseMonoManager::ResetForTests();
        Engine::World::Reset();
        Engine::Time::Reset();
        _fake = nullptr;
        RemoteConfigTest::TearDown();
    }
    // Steps whole frames of 0.25 s: 10 s is 40 steps, and 0.2 s still gives one. The small margin
    // keeps a rounding error in the sum from adding a frame.
    void Seconds(float seconds) {
        for (float elapsed = 0; elapsed < seconds - 1e-4f; elapsed += kFrame) _clock.Step(kFrame);
    }
    // Registered completion first, so the recorded order shows the success chain runs before it.
    void ListenBoth() {
        RemoteConfigManager::AddFetchListener(System::Action<bool>([this](bool ok) {
            completed.push_back(ok);
            order += "completed ";
        }));
        RemoteConfigManager::AddFetchListener(System::Action<>([this] {
            ++succeeded;
            order += "succeeded ";
        }));
    }
    // Reads the preference itself, not the LastFetched table, so it shows what the next start
    // would load.
    std::string Stored() const {
        return Engine::PlayerPrefs::GetString(BaseRemoteConfigManager::LAST_FETCHED_KEY);
    }

    // Declared before the host, which is built on it; members are destroyed in reverse order, so
    // the clock outlives the host.
    Engine::ManualClock _clock{kFrame};
    Engine::HeadlessHost _host{_clock};
    std::shared_ptr<FakeRemoteBackend> _fake;
    // Keeps each outcome in order, so its size also shows how many times the listener was called.
    std::vector<bool> completed;
    int succeeded = 0;
    std::string order;
};

TEST_F(RemoteFetchTest, SuccessAtTenSecondsServesBothChainsOnceAndStoresTheValues) {
    _fake->sdkValues = Map({{"a", "1"}, {"b", "x\ny"}});
    ListenBoth();
    RemoteConfigManager::Init();
    EXPECT_EQ(_fake->fetchCalls, 1);
    Seconds(10);
    EXPECT_TRUE(completed.empty());
    _fake->Complete(FakeRemoteBackend::FetchOutcome::Success);
    // Complete only records the result. The wait routine notices it on a later frame, then stores
    // the values and runs the chains, so some frames have to pass before the checks.
    Seconds(1);
    EXPECT_EQ(completed, std::vector<bool>{true});
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(order, "succeeded completed ");
    EXPECT_EQ(Stored(), "a" + kSep + "1\nb" + kSep + "x\ny");
    EXPECT_EQ(RemoteConfigManager::FetchStatus(), std::optional<bool>(true));
    EXPECT_EQ(RemoteConfigManager::LastSuccessfulFetchVersion(), Engine::Application::Version());
    // Carries the time past the 60 s forced end. The chains were emptied after the first call, so
    // neither listener may be called again.
    Seconds(60);
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_EQ(succeeded, 1);
}

TEST_F(RemoteFetchTest, AFetchThatNeverEndsGivesFalseAtSixtySecondsAndServesLateBoolListenersAtTheEnd) {
    ListenBoth();
    RemoteConfigManager::Init();
    // Half a second short of the limit nothing has been reported; the next second crosses it.
    Seconds(59.5f);
    EXPECT_TRUE(completed.empty());
    Seconds(1);
    EXPECT_EQ(completed, std::vector<bool>{false});
    // The forced end tells listeners false but leaves the status unset, because the fetch itself
    // has not completed. This is what lets a later success still count.
    EXPECT_EQ(RemoteConfigManager::FetchStatus(), std::nullopt);
    std::vector<bool> late;
    // With the status unknown the listener is kept, not called at once. The first wait is still
    // running after the forced end, so the late completion reaches it.
    RemoteConfigManager::AddFetchListener(System::Action<bool>([&late](bool ok) { late.push_back(ok); }));
    EXPECT_TRUE(late.empty());
    _fake->Complete(FakeRemoteBackend::FetchOutcome::Success);
    Seconds(1);
    EXPECT_EQ(late, std::vector<bool>{true});
    EXPECT_EQ(succeeded, 0);  // dropped at 60 s for the run
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(RemoteFetchTest, LateListenersAndFailedFirstFetch) {
    _fake->sdkValues = Map({{"a", "old"}});
    ListenBoth();
    RemoteConfigManager::Init();
    // Completes before any frame has run. The wait starts with a one-frame delay and then finds
    // the fetch already finished, so an early completion is not lost.
    _fake->Complete(FakeRemoteBackend::FetchOutcome::Failure);
    Seconds(1);
    EXPECT_EQ(completed, std::vector<bool>{false});
    EXPECT_EQ(succeeded, 0);
    EXPECT_TRUE(Logged("Remote config fetch failed"));
    // A failed fetch stores the SDK's values too.
    EXPECT_EQ(Stored(), "a" + kSep + "old");
    // Known status: a bool listener is called at once and not kept, a plain one dropped.
    std::vector<bool> late;
    // Named so that the same action can be passed to the removal below. It was called at once and
    // not stored, so removing it has nothing to undo.
    const System::Action<bool> lateBool([&late](bool ok) { late.push_back(ok); });
    RemoteConfigManager::AddFetchListener(lateBool);
    RemoteConfigManager::AddFetchListener(System::Action<>([this] { ++succeeded; }));
    RemoteConfigManager::RemoveFetchListener(lateBool);
    EXPECT_EQ(late, std::vector<bool>{false});
    EXPECT_TRUE(BaseRemoteConfigManager::OnFetchCompleted().IsEmpty());
    EXPECT_TRUE(BaseRemoteConfigManager::OnFetchSucceeded().IsEmpty());
    // Also passes the 60 s forced end, which must not report a second time after a failure was
    // already reported.
    Seconds(61);
    EXPECT_EQ(late.size(), 1u);
    EXPECT_EQ(succeeded, 0);
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(RemoteFetchTest, ListenersAreSafeAndRemovableBeforeTheEnd) {
    int kept = 0;
    const System::Action<> removed([] { FAIL() << "removed listener called"; });
    // Registered first, so the listener counted in "kept" runs only if the chain logs this
    // exception and goes on to the next one.
    RemoteConfigManager::AddFetchListener(
        System::Action<>([] { throw System::InvalidOperationException("boom"); }));
    RemoteConfigManager::AddFetchListener(removed);
    RemoteConfigManager::AddFetchListener(System::Action<>([&kept] { ++kept; }));
    RemoteConfigManager::RemoveFetchListener(removed);
    RemoteConfigManager::Init();
    _fake->Complete(FakeRemoteBackend::FetchOutcome::Success);
    Seconds(1);
    EXPECT_EQ(kept, 1);
    EXPECT_TRUE(Logged("method is broken"));
}

TEST_F(RemoteFetchTest, RefetchOnPauseByWholeHoursSinceTheLastFetch) {
    // The hours since the last fetch come from this clock, while waits and delays run on the frame
    // clock. The tests move the two separately.
    System::ScopedClock clock(System::DateTime(2026, 1, 1, 12, 0, 0, System::DateTimeKind::Utc));
    // Only whole hours count and they must exceed the interval: 170 minutes are 2 hours, and 2 is
    // not above 2, while 3 hours are enough.
    Admin::RemoteConfigPanel::ModifiedParametersDict().Set(std::string("OST_rc_fetch_interval"),
                                                           std::string("2"));
    RemoteConfigManager::Init();
    _fake->Complete(FakeRemoteBackend::FetchOutcome::Success);
    Seconds(1);
    const struct {
        const char* what;
        // A clock set back by 3 hours counts like 3 hours passed, so a wrong clock cannot hold
        // back refetching until the old time comes round again.
        System::TimeSpan sinceFetch;
        bool paused;
        // When the last fetch time cannot be read, the code logs the exception and refetches,
        // although only one minute has passed in this row.
        bool failTime;
        bool refetch;
    } cases[] = {
        {"2 h 50 min", System::TimeSpan::FromMinutes(170), true, false, false},
        {"3 h", System::TimeSpan::FromHours(3), true, false, true},
        {"resume never", System::TimeSpan::FromHours(30), false, false, false},
        {"clock moved back 3 h", System::TimeSpan::FromHours(-3), true, false, true},
        {"failing time read", System::TimeSpan::FromMinutes(1), true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Measured from lastFetch, not from a fixed start, because each completed refetch in this
        // loop sets lastFetch again.
        clock.SetNow(_fake->lastFetch + c.sinceFetch);
        _fake->failTimeRead = c.failTime;
        const int before = _fake->fetchCalls;
        _console.Clear();
        _fake->PeriodicFetch(c.paused);
        EXPECT_EQ(_fake->fetchCalls - before, c.refetch ? 1 : 0);
        EXPECT_EQ(Logged("Handled:no fetch time"), c.failTime);
        if (c.refetch) {
            _fake->Complete(FakeRemoteBackend::FetchOutcome::Success);
            // Lets the refetch's wait and its 60 s periodic delay run out, so nothing from this
            // row is still pending in the next one.
            Seconds(61);
        }
    }
}

TEST_F(RemoteFetchTest, ThePauseNoticeReachesTheRefetchTest) {
    System::ScopedClock clock(System::DateTime(2026, 1, 1, 12, 0, 0, System::DateTimeKind::Utc));
    RemoteConfigManager::Init();
    _fake->Complete(FakeRemoteBackend::FetchOutcome::Success);
    Seconds(1);
    // No interval is set anywhere in this test, and two hours are still enough for a refetch.
    clock.SetNow(_fake->lastFetch + System::TimeSpan::FromHours(2));
    // Goes through the engine's pause notice instead of calling PeriodicFetch directly, so it
    // covers the listener that the first-fetch wait registers.
    _host.SimulatePause(true);
    Seconds(0.5f);
    EXPECT_EQ(_fake->fetchCalls, 2);
}

TEST_F(RemoteFetchTest, AReplacedBackendLeavesNoWaitOrPauseListenerBehind) {
    RemoteConfigManager::Init();
    auto next = std::make_shared<FakeRemoteBackend>();
    RemoteConfigManager::SetInstanceForTests(next);
    // Drops the test's reference to the first backend, so its destructor runs and has to stop its
    // waits and remove its pause listener.
    _fake = next;  // the first backend is gone now
    // Added after the swap on purpose: the chains are static, so a surviving routine of the old
    // backend would still reach these listeners.
    ListenBoth();
    _host.SimulatePause(true);
    Seconds(61);
    // The first backend's 60 s forced end would have served these with false.
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(succeeded, 0);
    // The new backend was never initialised and so has no pause listener of its own; a fetch here
    // could come only from a wrong call.
    EXPECT_EQ(next->fetchCalls, 0);
}

TEST_F(RemoteFetchTest, RefetchStoresItsOwnValuesAndAFailedOneKeepsTheLiveValues) {
    System::ScopedClock clock(System::DateTime(2026, 1, 1, 12, 0, 0, System::DateTimeKind::Utc));
    int periodic = 0;
    int removedCalls = 0;
    const System::Action<> removed([&removedCalls] { ++removedCalls; });
    RemoteConfigManager::AddPeriodicFetchListener(System::Action<>([&periodic] { ++periodic; }));
    RemoteConfigManager::AddPeriodicFetchListener(removed);
    RemoteConfigManager::RemovePeriodicFetchListener(removed);
    _fake->sdkValues = Map({{"k", "first"}});
    RemoteConfigManager::Init();
    _fake->Complete(FakeRemoteBackend::FetchOutcome::Success);
    Seconds(1);
    EXPECT_EQ(Stored(), "k" + kSep + "first");

    // A refetch whose completion comes seconds later stores the refetched set, not the previous one.
    clock.SetNow(_fake->lastFetch + System::TimeSpan::FromHours(2));
    _fake->PeriodicFetch(true);
    // The refetch waits for a completion later than the one it started from. The earlier success
    // does not satisfy it, so the stored text stays as it was.
    Seconds(5);
    EXPECT_EQ(Stored(), "k" + kSep + "first");
    _fake->sdkValues = Map({{"k", "second"}});
    _fake->Complete(FakeRemoteBackend::FetchOutcome::Success);
    Seconds(1);
    EXPECT_EQ(Stored(), "k" + kSep + "second");
    // Now 61 s have passed since the refetch began but only 56 s since it completed. The periodic
    // call has come, so its 60 s are counted from the start of the refetch.
    Seconds(55);
    EXPECT_EQ(periodic, 1);

    // A failed refetch keeps the live values and tells no periodic listener.
    clock.SetNow(_fake->lastFetch + System::TimeSpan::FromHours(5));
    _fake->PeriodicFetch(true);
    // Anything but Success counts as not succeeded. The status still stays true, because an
    // earlier fetch of this run succeeded and its live values remain usable.
    _fake->Complete(FakeRemoteBackend::FetchOutcome::Pending);
    Seconds(61);
    EXPECT_EQ(RemoteConfigManager::FetchStatus(), std::optional<bool>(true));
    EXPECT_EQ(RemoteConfigManager::GetValue("k"), std::optional<std::string>("second"));
    EXPECT_TRUE(Logged("Remote config fetch is pending"));
    EXPECT_EQ(periodic, 1);
    EXPECT_EQ(removedCalls, 0);
}

TEST_F(RemoteFetchTest, LoaderSequenceOnAFreshDataFolderFallsBackToTheShippedDefaults) {
    Engine::ResourcePath::SetAssetRoots(
        {fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets"});
    RemoteConfigManager::EarlyInit();
    // Registered after the tables load and before Init, so the listener is in place before any
    // fetch can complete.
    RemoteConfigManager::AddFetchListener(System::Action<bool>([this](bool ok) { completed.push_back(ok); }));
    RemoteConfigManager::Init();
    Seconds(0.2f);
    _fake->Complete(FakeRemoteBackend::FetchOutcome::Failure);
    Seconds(1);
    EXPECT_EQ(completed, std::vector<bool>{false});
    // A failed fetch with nothing stored leaves the built-in default as the last source. The text
    // comes back with {0} unfilled, since putting in the language is the caller's task.
    EXPECT_EQ(RemoteConfigManager::GetStringValue(RC::game_server_endpoint),
              std::optional<std::string>("http://127.0.0.1:8470/{0}"));
    for (const auto& key : {RC::active_languages, RC::online_languages}) {
        const auto languages = RemoteConfigManager::GetJsonClass<std::vector<Language>>(key);
        ASSERT_TRUE(languages.has_value());
        // The shipped list: every language with boards, English first.
        ASSERT_EQ(languages->size(), 14u);
        EXPECT_EQ(languages->front(), Language::English);
    }
}

TEST_F(RemoteFetchTest, PlaceholderEndsTheFetchAtInitAndServesWaitingListeners) {
    // Replaces the fake from SetUp; from here on _fake takes no part in the test.
    RemoteConfigManager::SetInstanceForTests(std::make_shared<Data::RemoteConfigManagerPlaceholder>());
    ListenBoth();
    // Both a status not yet known and a version never stored print as nothing after their labels.
    EXPECT_EQ(RemoteConfigManager::GetServiceLog(), "fetch status: \nlast successful fetch version: ");
    RemoteConfigManager::Init();
    // No frame is stepped in this test, so the placeholder must end the fetch and run the
    // completion chain within Init itself.
    EXPECT_EQ(RemoteConfigManager::FetchStatus(), std::optional<bool>(false));
    EXPECT_EQ(completed, std::vector<bool>{false});
    EXPECT_EQ(succeeded, 0);
    EXPECT_EQ(RemoteConfigManager::GetServiceLog(), "fetch status: False\nlast successful fetch version: ");
}

}  // namespace
}  // namespace Zorv::Ostrel::GameData::Internal
