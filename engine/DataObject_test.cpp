/*
 * Tests how JSON files become data objects. The types at the top give the loader one field of each
 * supported kind, and their registrations supply the member names that the JSON uses. The fixture
 * writes assets into a temporary folder, points ResourcePath at it and captures the console, so a
 * test can compare both the loaded object and the messages. Loaded objects are kept by resource
 * name between loads, so tests that want a file read again must first unload or destroy the old
 * object.
 */
#include "engine/DataObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AssetReader.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/SpriteRef.h"
#include "engine/TemplateRef.h"
#include "runtime/Enum.h"
#include "runtime/TypeBuilder.h"

namespace Zorv::Tests::DataAssets {

// No enumerator is zero, so a hue that was merely zero-filled would match none of them.
enum class Hue : std::int32_t { Unknown = -9999, Red = 1, Green = 2 };
RT_ENUM(Hue);

// These defaults differ from the {5, 6} that Palette gives its origin, so a test can tell which of
// the two survived a partial read.
struct Point {
    RT_STRUCT(Point);
    int x = 1;
    int y = 2;
};

// The flat form of a text-to-number map, as the SDK's serializable maps store themselves.
class NameTable {
    RT_CLASS(NameTable);

public:
    // Both lists are optional so that one missing from the asset can be told apart from an empty
    // one.
    std::optional<std::vector<std::string>> m_keys;
    std::optional<std::vector<int>> m_values;
    std::vector<std::pair<std::string, int>> entries;

    // Pairs keys and values by index. If a list is missing or the lengths differ, entries stays
    // empty and both lists stay set; after success they are released. Repeated keys are kept, as
    // entries is a plain list of pairs.
    void OnAfterDeserialize() {
        if (!m_keys || !m_values || m_keys->size() != m_values->size()) return;
        for (std::size_t i = 0; i < m_keys->size(); ++i) entries.emplace_back((*m_keys)[i], (*m_values)[i]);
        m_keys.reset();
        m_values.reset();
    }
};

class Swatch : public Engine::DataObject {
    RT_CLASS(Swatch);

public:
    std::string label = "swatch";
    // Refers to its own type, which lets the tests build chains and cycles of assets.
    std::shared_ptr<Swatch> next;
};

// Most defaults are neither zero nor empty, so a test can tell an untouched member from one that
// was read or cleared.
class Palette : public Engine::DataObject {
    RT_CLASS(Palette);

public:
    std::string secret = "default-secret";
    int count = 7;
    float ratio = 0.5f;
    bool enabled = true;
    Hue hue = Hue::Unknown;
    std::vector<Hue> hues;
    Point origin{5, 6};
    std::vector<int> levels{9};
    std::vector<Point> points;
    std::shared_ptr<NameTable> table;
    Engine::TemplateRef<Engine::GameObject> panel{"DefaultPanel"};
    Engine::SpriteRef icon{"DefaultIcon"};
    std::shared_ptr<Swatch> swatch;
    std::vector<std::shared_ptr<Swatch>> swatches;
};

RT_DEFINE_ENUM(Hue, "Zorv.Tests.DataAssets.Hue", "Tests.DataAssets") {
    RT_ENUM_MEMBER(Unknown);
    RT_ENUM_MEMBER(Red);
    RT_ENUM_MEMBER(Green);
}
RT_DEFINE_TYPE(Point, "Zorv.Tests.DataAssets.Point", "Tests.DataAssets") {
    RT_FIELD(x);
    RT_FIELD(y);
}
RT_DEFINE_TYPE(NameTable, "Zorv.Tests.DataAssets.NameTable", "Tests.DataAssets") {
    RT_FIELD(m_keys);
    RT_FIELD(m_values);
    // Registered because the loader has to call it; no test does so itself.
    RT_METHOD_INFO(OnAfterDeserialize);
}
RT_DEFINE_TYPE(Swatch, "Zorv.Tests.DataAssets.Swatch", "Tests.DataAssets") {
    type.Base<Engine::DataObject>();
    RT_FIELD(label);
    RT_FIELD(next);
}
RT_DEFINE_TYPE(Palette, "Zorv.Tests.DataAssets.Palette", "Tests.DataAssets") {
    type.Base<Engine::DataObject>();
    RT_FIELD(secret);
    RT_FIELD(count);
    RT_FIELD(ratio);
    RT_FIELD(enabled);
    RT_FIELD(hue);
    RT_FIELD(hues);
    RT_FIELD(origin);
    RT_FIELD(levels);
    RT_FIELD(points);
    RT_FIELD(table);
    RT_FIELD(panel);
    RT_FIELD(icon);
    RT_FIELD(swatch);
    RT_FIELD(swatches);
}

namespace {

using Engine::Console;
using Engine::Ref;
using Engine::Resources;

class DataObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        _folder = std::filesystem::temp_directory_path() / ("data_object_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_folder / "group");
        Engine::ResourcePath::SetAssetsFolder(_folder);
    }
    void TearDown() override {
        // Drops the objects kept by name, so the next test cannot receive a Palette read from this
        // test's text.
        Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        std::filesystem::remove_all(_folder);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(_folder / (name + ".json")) << text;
    }
    // Unloading comes first, as otherwise the Palette from an earlier call would be returned and
    // the new text ignored. The console is cleared just before the load, so the captured lines
    // belong to that load alone.
    Ref<Palette> LoadPalette(const std::string& text) {
        Resources::UnloadAll();
        Write("Palette", text);
        _console.Clear();
        return Resources::LoadDataObject<Palette>("Palette");
    }

    std::filesystem::path _folder;
    // Lives as long as the fixture, which also keeps the errors that the tests provoke off the
    // streams.
    Console::Capture _console;
};

TEST_F(DataObjectTest, EveryFormOfADataAssetIsRead) {
    // Stored in a subfolder but named as plain "Blue" below, so this also checks that references
    // work without the folder.
    Write("group/Blue", R"({"label": "blue"})");
    Write("Red", R"({"label": "red", "next": "Blue"})");
    Ref<Palette> palette = LoadPalette(R"({
        "secret": "s", "count": -3, "ratio": 2.25, "enabled": false,
        "hue": "Red", "hues": [2, "Red", "-9999"],
        "origin": {"x": 10}, "levels": [], "points": [{"y": 4}, {}],
        "table": {"m_keys": ["a", "b", "a"], "m_values": [1, 2, 3]},
        "panel": "SettingsPanel", "icon": "Star",
        "swatch": "Red", "swatches": ["Blue", "Red", null, ""]
    })");
    ASSERT_TRUE(palette);
    // GoogleTest evaluates the streamed message only on failure, so indexing the first error is
    // fine when the list is empty.
    EXPECT_TRUE(_console.ErrorLines().empty()) << _console.ErrorLines()[0];
    EXPECT_TRUE(_console.WarningLines().empty());
    EXPECT_EQ(palette->Name(), "Palette");
    EXPECT_EQ(palette->secret, "s");
    EXPECT_EQ(palette->count, -3);
    EXPECT_FLOAT_EQ(palette->ratio, 2.25f);
    EXPECT_FALSE(palette->enabled);
    EXPECT_EQ(palette->hue, Hue::Red);
    // Three spellings are accepted: the number 2 gives Green, the name gives Red, and the number
    // as text, "-9999", gives Unknown.
    EXPECT_EQ(palette->hues, (std::vector<Hue>{Hue::Green, Hue::Red, Hue::Unknown}));
    EXPECT_EQ(palette->origin.x, 10);
    EXPECT_EQ(palette->origin.y, 6);  // the member's own default, not the struct's
    // An empty list in the asset replaces the default {9}; it does not count as absent.
    EXPECT_TRUE(palette->levels.empty());
    ASSERT_EQ(palette->points.size(), 2u);
    // A list element starts from Point's own defaults, so {"y": 4} gives x 1 and y 4, unlike
    // origin, which starts from the values Palette set.
    EXPECT_EQ(palette->points[0].x, 1);
    EXPECT_EQ(palette->points[0].y, 4);
    ASSERT_TRUE(palette->table);
    // The second "a" stays as a separate entry, in the order of the asset.
    EXPECT_EQ(palette->table->entries,
              (std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 2}, {"a", 3}}));
    EXPECT_EQ(palette->panel.name, "SettingsPanel");
    EXPECT_EQ(palette->icon.name, "Star");
    ASSERT_TRUE(palette->swatch);
    EXPECT_EQ(palette->swatch->label, "red");
    ASSERT_TRUE(palette->swatch->next);
    EXPECT_EQ(palette->swatch->next->label, "blue");
    ASSERT_EQ(palette->swatches.size(), 4u);
    // One object per resource name, however many fields name it.
    EXPECT_EQ(palette->swatches[0], palette->swatch->next);
    EXPECT_EQ(palette->swatches[1], palette->swatch);
    // A null or empty name in a list keeps its slot as a null pointer, so the later indexes do not
    // shift.
    EXPECT_EQ(palette->swatches[2], nullptr);
    EXPECT_EQ(palette->swatches[3], nullptr);
    // A direct load by name gives the same object that the reference already brought in.
    EXPECT_EQ(Resources::LoadDataObject<Swatch>("Red").Get(), palette->swatch.get());
}

TEST_F(DataObjectTest, NullEmptyAndAbsentReferencesAreNone) {
    Ref<Palette> palette = LoadPalette(R"({"panel": null, "icon": "", "swatch": null, "secret": null})");
    ASSERT_TRUE(palette);
    EXPECT_TRUE(_console.ErrorLines().empty()) << _console.ErrorLines()[0];
    // The default was "DefaultPanel", so an explicit null clears a reference where an absent
    // member would leave it.
    EXPECT_FALSE(palette->panel.IsSet());
    EXPECT_FALSE(palette->icon.IsSet());
    EXPECT_EQ(palette->swatch, nullptr);
    // Null for a text member means empty text, not the member's default.
    EXPECT_EQ(palette->secret, "");
    palette = LoadPalette(R"({"swatch": ""})");
    EXPECT_EQ(palette->swatch, nullptr);
    EXPECT_TRUE(palette->swatches.empty());
}

// Each fault: one error naming resource, file and member, the member keeps its default, the rest of
// the asset is read, and the value never reaches the console.
TEST_F(DataObjectTest, AFaultyMemberKeepsItsDefaultWithOneErrorThatHidesTheValue) {
    struct Case {
        const char* json;
        const char* member;  // expected in the error line
    };
    // Each text holds one fault followed by a valid ratio of 1, whose default is 0.5, so a changed
    // ratio shows that reading went on past the fault. The count 99999999999 is above 2147483647,
    // the largest 32-bit int. The hue cases show that names must match exactly: wrong case, a
    // leading space, a combination and empty text are all refused.
    const Case cases[] = {
        {R"({"secret": 123456789, "ratio": 1})", "'secret'"},
        {R"({"count": "SENTINEL-KEY-1", "ratio": 1})", "'count'"},
        {R"({"count": 99999999999, "ratio": 1})", "'count'"},
        {R"({"hue": "SENTINEL-KEY-1", "ratio": 1})", "'hue'"},
        {R"({"hue": "red", "ratio": 1})", "'hue'"},
        {R"({"hue": " Red", "ratio": 1})", "'hue'"},
        {R"({"hue": "Red, Green", "ratio": 1})", "'hue'"},
        {R"({"hue": "", "ratio": 1})", "'hue'"},
        {R"({"enabled": "SENTINEL-KEY-1", "ratio": 1})", "'enabled'"},
        {R"({"levels": [1, "SENTINEL-KEY-1", 3], "ratio": 1})", "'levels[1]'"},
        {R"({"hues": ["Red", "SENTINEL-KEY-1"], "ratio": 1})", "'hues[1]'"},
        {R"({"levels": {"a": "SENTINEL-KEY-1"}, "ratio": 1})", "'levels'"},
        {R"({"origin": ["SENTINEL-KEY-1"], "ratio": 1})", "'origin'"},
        {R"({"points": [{"x": 3}, {"x": "SENTINEL-KEY-1"}], "ratio": 1})", "'points[1].x'"},
        {R"({"table": {"m_keys": ["a", "b"], "m_values": [1]}, "ratio": 1})", "'table'"},
        {R"({"table": {"m_keys": ["a"], "m_values": ["SENTINEL-KEY-1"]}, "ratio": 1})",
         "'table.m_values[0]'"},
        {R"({"panel": ["SENTINEL-KEY-1"], "ratio": 1})", "'panel'"},
        {R"({"swatch": {"label": "SENTINEL-KEY-1"}, "ratio": 1})", "'swatch'"},
        {R"({"swatch": "SENTINEL-KEY-1", "ratio": 1})", "'swatch'"},
    };
    // An untouched instance to compare with, so the checks below follow the defaults if those
    // change.
    const Palette defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Ref<Palette> palette = LoadPalette(c.json);
        ASSERT_TRUE(palette);
        const std::vector<std::string> errors = _console.ErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("\"Palette\""), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("Palette.json:1:"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.member), std::string::npos) << errors[0];
        // Fragments of the faulty values that must not be echoed. The quote after red limits that
        // check to the end of a quoted value, so other words containing those letters pass.
        for (const char* hidden : {"SENTINEL", "123456789", "99999999999", "red\""}) {
            EXPECT_EQ(errors[0].find(hidden), std::string::npos) << errors[0];
        }
        EXPECT_FLOAT_EQ(palette->ratio, 1.0f);
        EXPECT_EQ(palette->count, defaults.count);
        EXPECT_EQ(palette->secret, defaults.secret);
        EXPECT_EQ(palette->hue, defaults.hue);
        // One bad element discards the whole list: [1, bad, 3] leaves the default {9}, not a
        // shortened list.
        EXPECT_EQ(palette->levels, defaults.levels);
        EXPECT_TRUE(palette->hues.empty());
        EXPECT_EQ(palette->origin.x, 5);
        EXPECT_EQ(palette->panel.name, "DefaultPanel");
        EXPECT_EQ(palette->swatch, nullptr);
        // The table may be null or an object without entries, depending on the case; both are
        // accepted, but half-read pairs are not.
        if (palette->table) {
            EXPECT_TRUE(palette->table->entries.empty());
        }
        // Only the case with a fault in 'points[1].x' supplies points. Its first element, x 3, is
        // valid and must be intact if the list was kept.
        if (!palette->points.empty()) {
            EXPECT_EQ(palette->points[0].x, 3);
        }
    }
}

// A name that cannot be found is handled more mildly than a bad value in a list: the entry becomes
// null and its neighbours stay. "Green", "Gone", "Green" gives an object, null and the same object
// again.
TEST_F(DataObjectTest, AMissingReferenceInAListLeavesOnlyThatEntryOut) {
    Write("Green", R"({"label": "green"})");
    Ref<Palette> palette = LoadPalette(R"({"swatches": ["Green", "Gone", "Green"]})");
    ASSERT_EQ(_console.ErrorLines().size(), 1u);
    EXPECT_NE(_console.ErrorLines()[0].find("'swatches[1]'"), std::string::npos);
    ASSERT_EQ(palette->swatches.size(), 3u);
    EXPECT_TRUE(palette->swatches[0]);
    EXPECT_EQ(palette->swatches[1], nullptr);
    EXPECT_EQ(palette->swatches[0], palette->swatches[2]);
}

TEST_F(DataObjectTest, UnknownMembersWarnAndTheRestIsRead) {
    Ref<Palette> palette = LoadPalette(R"({"colour": {"deep": [1]}, "count": 4, "origin": {"z": 1}})");
    EXPECT_TRUE(_console.ErrorLines().empty());
    const std::vector<std::string> warnings = _console.WarningLines();
    // The contents of 'colour' bring no warning of their own, so the two unknown members give
    // exactly two, the nested one with its full path.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("unknown member 'colour'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("unknown member 'origin.z'"), std::string::npos) << warnings[1];
    EXPECT_EQ(palette->count, 4);
}

// The texts are, in order, an unclosed object, nothing at all, an array at the top level, a
// trailing comma, bytes that are not valid UTF-8, and a number too large for a double.
TEST_F(DataObjectTest, TextThatDoesNotParseGivesTheDefaultsAndIsKeptForTheRun) {
    for (const char* text : {R"({"count": 1, "secret": "SENTINEL-KEY-1")", "", "[1]", R"({"count": 2,})",
                             "\xFF\xFE{}", R"({"secret": "SENTINEL-KEY-1", "count": 1e999})"}) {
        SCOPED_TRACE(text);
        Ref<Palette> palette = LoadPalette(text);
        ASSERT_TRUE(palette);
        ASSERT_EQ(_console.ErrorLines().size(), 1u);
        EXPECT_EQ(_console.ErrorLines()[0].find("SENTINEL"), std::string::npos) << _console.ErrorLines()[0];
        // Some of the texts hold a readable count before the fault. Getting 7 shows that nothing
        // from a text that fails to parse is applied.
        EXPECT_EQ(palette->count, 7);
        EXPECT_EQ(palette->secret, "default-secret");
        _console.Clear();
        // The object made from the defaults is kept under the name, so a second load returns it
        // without parsing again or repeating the error.
        EXPECT_EQ(Resources::LoadDataObject<Palette>("Palette"), palette);
        EXPECT_TRUE(_console.ErrorLines().empty());
    }
}

TEST_F(DataObjectTest, MissingAssetIsNullOrTheDefaultsKeptForTheRun) {
    EXPECT_FALSE(Resources::LoadDataObject<Palette>("Palette"));
    ASSERT_EQ(_console.ErrorLines().size(), 1u);
    _console.Clear();
    // The failed load above left nothing behind that blocks this call. It reports the missing file
    // once more, then keeps the object it made, so the repeated call below adds no second error.
    Ref<Palette> made = Resources::LoadDataObjectOrDefaults<Palette>("Palette");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->count, 7);
    EXPECT_EQ(_console.ErrorLines().size(), 1u);
    EXPECT_EQ(Resources::LoadDataObjectOrDefaults<Palette>("Palette"), made);
    EXPECT_EQ(_console.ErrorLines().size(), 1u);
}

TEST_F(DataObjectTest, ADestroyedDataObjectIsReadAgainOnTheNextLoad) {
    Ref<Palette> first = LoadPalette(R"({"count": 1})");
    ASSERT_TRUE(first);
    Write("Palette", R"({"count": 2})");
    // The file already says 2, but the live object wins; a changed file alone does not cause a new
    // read.
    EXPECT_EQ(Resources::LoadDataObject<Palette>("Palette")->count, 1);
    // Once destroyed, the object tests as gone through every Ref to it, and the next load goes
    // back to the file.
    Engine::Object::DestroyImmediate(first);
    EXPECT_FALSE(first);
    Ref<Palette> second = Resources::LoadDataObject<Palette>("Palette");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->count, 2);
    EXPECT_NE(second, first);
}

// A cycle is cut at the reference that leads back to an asset still being read. Loop gets no next,
// while Ping gets Pong and only Pong's link back is null. That makes one error for each of the two
// cycles.
TEST_F(DataObjectTest, AnAssetNamingItselfIsRefusedNotReadForever) {
    Write("Loop", R"({"label": "loop", "next": "Loop"})");
    Write("Ping", R"({"label": "ping", "next": "Pong"})");
    Write("Pong", R"({"label": "pong", "next": "Ping"})");
    Ref<Swatch> loop = Resources::LoadDataObject<Swatch>("Loop");
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->next, nullptr);
    Ref<Swatch> ping = Resources::LoadDataObject<Swatch>("Ping");
    ASSERT_TRUE(ping && ping->next);
    EXPECT_EQ(ping->next->label, "pong");
    EXPECT_EQ(ping->next->next, nullptr);
    EXPECT_EQ(_console.ErrorLines().size(), 2u);
}

TEST_F(DataObjectTest, AReferenceToAnotherAssetTypeIsNone) {
    Write("Other", R"({"count": 3})");
    // Loads the asset as a Palette first, so the name already stands for an object of another type
    // when Holder's Swatch field refers to it.
    ASSERT_TRUE(Resources::LoadDataObject<Palette>("Other"));
    Write("Holder", R"({"next": "Other"})");
    // Cleared so that the single error counted below can only come from loading Holder.
    _console.Clear();
    Ref<Swatch> holder = Resources::LoadDataObject<Swatch>("Holder");
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->next, nullptr);
    EXPECT_EQ(_console.ErrorLines().size(), 1u);
}

}  // namespace
}  // namespace Zorv::Tests::DataAssets
