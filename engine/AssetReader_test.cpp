/*
 * Exercises the strict JSON reader against small record types: a test passes JSON text or a file
 * path, then checks the returned record and the error lines held by a console capture. The enums
 * and records come first, followed by their registrations, which supply the member names the
 * reader matches and the type names quoted in the expected messages. The gtest fixture owns the
 * capture and two helpers, one for plain reads and one for texts that must give null and a single
 * error line. The after-load hooks log through a static pointer shared by Tile and Fixture, which
 * a test sets before a read and clears after it.
 */
#include "engine/AssetReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AssetNameReference.h"
#include "engine/Console.h"
#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"

namespace Zorv::Tests::Assets {

// The signed 8-bit base with a negative member and a gap between 0 and 3 lets the tests tell a
// named value, an unnamed value that fits (100) and one that does not fit (128) apart.
enum class Shade : std::int8_t { Dark = -1, Plain = 0, Bright = 3 };
RT_ENUM(Shade);
// Unsigned base, so -1 is out of range here although it is a valid Shade.
enum class Size : std::uint8_t { Small = 1, Large = 2 };
RT_ENUM(Size);

// A sprite given by name in the asset.
struct SpriteName {
    RT_STRUCT(SpriteName);
    SpriteName() = default;
    // The check reads the member, not the parameter, because value has already been moved from.
    // The exception's second argument gives the "(Parameter 'name')" ending expected in the error
    // line for sprites[1].
    explicit SpriteName(std::string value) : name(std::move(value)) {
        if (name == "bad name") throw System::ArgumentException("not a sprite name", "name");
    }
    std::string name;
};

// Registered as a struct and held by value, so it is always present in its owner; the RT_CLASS
// type Tile is held through shared_ptr and may be null.
struct Cell {
    RT_STRUCT(Cell);
    // A non-zero default, so a member the text leaves out can be told from one reset to zero.
    int row = 7;
    int column = 0;
};

class Tile {
    RT_CLASS(Tile);

public:
    std::string letter;
    int score = 0;
    std::vector<std::string>* log = nullptr;
    // Static because the reader creates the tiles itself, leaving a test no chance to set anything
    // on an instance before its hook runs. Null turns logging off.
    static inline std::vector<std::string>* sLog = nullptr;
    void OnAfterDeserialize() {
        if (sLog != nullptr) sLog->push_back("tile " + letter);
    }
};

// Has a field for each kind of value the tests read: the integer widths, floats, a character,
// enums, a name reference, nested records, lists and an optional. A new field must also be
// registered below, or the reader will ignore its member in the text.
class Fixture {
    RT_CLASS(Fixture);

public:
    bool flag = false;
    std::int8_t tiny = 0;
    std::uint8_t octet = 0;
    std::int16_t shortNumber = 0;
    std::uint16_t ushortNumber = 0;
    std::int32_t count = 0;
    std::uint32_t ucount = 0;
    std::int64_t big = 0;
    std::uint64_t ubig = 0;
    float ratio = 0;
    double precise = 0;
    char32_t letter = U'?';
    std::string title = "untitled";
    Shade shade = Shade::Plain;
    Size size = Size::Small;
    // Starts with a non-empty name, so the null test can see that null replaced it with an empty
    // one.
    SpriteName icon{"default"};
    Cell origin;
    std::shared_ptr<Tile> tile;
    // The initial 99 exposes appending: reading [3, 1, 2] must leave exactly those three numbers,
    // not 99 followed by them.
    std::vector<int> numbers{99};
    std::vector<Cell> cells;
    std::vector<std::shared_ptr<Tile>> tiles;
    std::vector<std::vector<int>> grid;
    std::vector<std::string> words;
    std::vector<SpriteName> sprites;
    std::optional<int> limit;
    int untouched = 42;
    // Registered like the instance fields but static, so the reader must skip it; a write would
    // also leak into later tests in the same process.
    static inline int sShared = 5;
    // Counts hook calls. It is left unregistered, so no text can set it.
    int loads = 0;

    void OnAfterDeserialize() {
        ++loads;
        if (Tile::sLog != nullptr) Tile::sLog->push_back("fixture");
    }
};

// A record with a member the reader cannot fill.
class Opaque {
    RT_CLASS(Opaque);

public:
    System::Object anything;
};

class Failing {
    RT_CLASS(Failing);

public:
    int value = 0;
    // Throws on a value the text can choose, which lets one type show both a failing and a
    // succeeding hook.
    void OnAfterDeserialize() {
        if (value < 0) throw System::InvalidOperationException("negative value");
    }
};

// The quoted full name is what error lines print, so changing it here means changing the expected
// lines in the tests.
RT_DEFINE_ENUM(Shade, "Zorv.Tests.Assets.Shade", "Tests.Assets") {
    RT_ENUM_MEMBER(Dark);
    RT_ENUM_MEMBER(Plain);
    RT_ENUM_MEMBER(Bright);
}
RT_DEFINE_ENUM(Size, "Zorv.Tests.Assets.Size", "Tests.Assets") {
    RT_ENUM_MEMBER(Small);
    RT_ENUM_MEMBER(Large);
}
RT_DEFINE_TYPE(SpriteName, "Zorv.Tests.Assets.SpriteName", "Tests.Assets") {
    // The attribute makes the reader expect a JSON string for this type, where an unmarked struct
    // such as Cell expects an object. The string constructor registered next accepts the name and
    // can refuse it by throwing.
    type.Attribute(Engine::AssetNameReference{});
    type.Constructor<std::string>({"name"});
    RT_FIELD(name);
}
RT_DEFINE_TYPE(Cell, "Zorv.Tests.Assets.Cell", "Tests.Assets") {
    RT_FIELD(row);
    RT_FIELD(column);
}
RT_DEFINE_TYPE(Tile, "Zorv.Tests.Assets.Tile", "Tests.Assets") {
    RT_FIELD(letter);
    RT_FIELD(score);
    RT_METHOD_INFO(OnAfterDeserialize);
}
RT_DEFINE_TYPE(Fixture, "Zorv.Tests.Assets.Fixture", "Tests.Assets") {
    RT_FIELD(flag);
    RT_FIELD(tiny);
    RT_FIELD(octet);
    RT_FIELD(shortNumber);
    RT_FIELD(ushortNumber);
    RT_FIELD(count);
    RT_FIELD(ucount);
    RT_FIELD(big);
    RT_FIELD(ubig);
    RT_FIELD(ratio);
    RT_FIELD(precise);
    RT_FIELD(letter);
    RT_FIELD(title);
    RT_FIELD(shade);
    RT_FIELD(size);
    RT_FIELD(icon);
    RT_FIELD(origin);
    RT_FIELD(tile);
    RT_FIELD(numbers);
    RT_FIELD(cells);
    RT_FIELD(tiles);
    RT_FIELD(grid);
    RT_FIELD(words);
    RT_FIELD(sprites);
    RT_FIELD(limit);
    RT_FIELD(untouched);
    // Registered through the explicit form so that the registry does know sShared; the test then
    // proves it is skipped for being static, not for being unknown.
    type.Field<&Fixture::sShared>("sShared");
    // Marked private in the registry, unlike Tile's hook, so the load count also shows that the
    // reader finds a non-public hook.
    RT_METHOD_INFO(OnAfterDeserialize).Private();
}
RT_DEFINE_TYPE(Opaque, "Zorv.Tests.Assets.Opaque", "Tests.Assets") { RT_FIELD(anything); }
RT_DEFINE_TYPE(Failing, "Zorv.Tests.Assets.Failing", "Tests.Assets") {
    RT_FIELD(value);
    RT_METHOD_INFO(OnAfterDeserialize);
}

namespace {

using Engine::AssetReader;
using Engine::Console;
using System::TypeOf;

// Built from this source file's own path, so the source tree must be reachable under that path
// when the tests run.
const std::filesystem::path kTestData = std::filesystem::path(__FILE__).parent_path() / "testdata";

class AssetReaderTest : public ::testing::Test {
protected:
    // Does not clear the console, so a test can check afterwards that the read logged no error.
    std::shared_ptr<Fixture> Read(std::string_view json) {
        System::Object result = AssetReader::Read(json, TypeOf<Fixture>(), "fixture.json");
        return result.As<Fixture>();
    }
    // The single error line a bad text must give.
    std::string ErrorOf(std::string_view json) {
        // Clearing first lets one test call this many times, with each count covering just its own
        // read.
        _console.Clear();
        System::Object result = AssetReader::Read(json, TypeOf<Fixture>(), "fixture.json");
        EXPECT_TRUE(result.IsNull());
        std::vector<std::string> lines = _console.ErrorLines();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
        // returns a value. With no line at all, the empty string returned below then fails the
        // caller's comparison instead of indexing an empty vector.
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? std::string() : lines[0];
    }

    // gtest builds a new fixture object for each test, so no test sees lines captured by another.
    Console::Capture _console;
};

TEST_F(AssetReaderTest, FixtureFileFillsEveryFieldKind) {
    System::Object result = AssetReader::ReadFile(kTestData / "every_kind.json", TypeOf<Fixture>());
    // The streamed message is evaluated only when the assertion fails, and then the list has a
    // first element to index.
    ASSERT_TRUE(_console.ErrorLines().empty()) << _console.ErrorLines()[0];
    auto fixture = result.As<Fixture>();
    ASSERT_NE(fixture, nullptr);
    EXPECT_TRUE(fixture->flag);
    // The integer checks sit on the limits of their types, where a wrong width or a
    // signed/unsigned mix-up would change the value.
    EXPECT_EQ(fixture->tiny, -128);
    EXPECT_EQ(fixture->octet, 255);
    EXPECT_EQ(fixture->shortNumber, -32768);
    EXPECT_EQ(fixture->ushortNumber, 65535);
    EXPECT_EQ(fixture->count, INT32_MIN);
    EXPECT_EQ(fixture->ucount, UINT32_MAX);
    EXPECT_EQ(fixture->big, INT64_MIN);
    EXPECT_EQ(fixture->ubig, UINT64_MAX);
    // Compared exactly, without tolerance: the reader must produce the same float as the compiler
    // does for 0.1f.
    EXPECT_EQ(fixture->ratio, 0.1f);
    EXPECT_EQ(fixture->precise, 2.5e-3);
    EXPECT_EQ(fixture->letter, U'é');
    EXPECT_EQ(fixture->title, "Word \"hunt\"\n");
    EXPECT_EQ(fixture->shade, Shade::Bright);
    EXPECT_EQ(fixture->size, Size::Large);
    EXPECT_EQ(fixture->icon.name, "ui/star");
    EXPECT_EQ(fixture->origin.row, 7) << "a member the text leaves out keeps its default";
    EXPECT_EQ(fixture->origin.column, 4);
    ASSERT_NE(fixture->tile, nullptr);
    EXPECT_EQ(fixture->tile->letter, "Q");
    EXPECT_EQ(fixture->tile->score, 10);
    EXPECT_EQ(fixture->numbers, (std::vector<int>{3, 1, 2})) << "a list is replaced, not appended to";
    ASSERT_EQ(fixture->cells.size(), 2u);
    EXPECT_EQ(fixture->cells[0].row, 1);
    EXPECT_EQ(fixture->cells[0].column, 2);
    EXPECT_EQ(fixture->cells[1].row, 7);
    ASSERT_EQ(fixture->tiles.size(), 2u);
    EXPECT_EQ(fixture->tiles[0]->letter, "A");
    // A null element keeps its place in a list of references instead of being dropped.
    EXPECT_EQ(fixture->tiles[1], nullptr);
    EXPECT_EQ(fixture->grid, (std::vector<std::vector<int>>{{1}, {}, {2, 3}}));
    EXPECT_EQ(fixture->words, (std::vector<std::string>{"ab", "cd"}));
    ASSERT_EQ(fixture->sprites.size(), 2u);
    EXPECT_EQ(fixture->sprites[1].name, "b/c");
    // Holds only if the optional has a value and that value is 9.
    EXPECT_EQ(fixture->limit, 9);
    EXPECT_EQ(fixture->untouched, 42);
    EXPECT_EQ(fixture->loads, 1);
}

TEST_F(AssetReaderTest, EnumsReadByMemberNameOrNumber) {
    struct Case {
        const char* json;
        Shade expected;
    };
    // The string "3" is taken as a number, giving Bright. 100 names no member but fits the 8-bit
    // base, so it is kept as it is; 128 is refused in the range test below.
    const Case cases[] = {
        {R"({"shade": "Dark"})", Shade::Dark},
        {R"({"shade": -1})", Shade::Dark},
        {R"({"shade": 3})", Shade::Bright},
        {R"({"shade": "3"})", Shade::Bright},
        {R"({"shade": 100})", static_cast<Shade>(100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto fixture = Read(c.json);
        ASSERT_NE(fixture, nullptr);
        EXPECT_EQ(fixture->shade, c.expected);
    }
}

TEST_F(AssetReaderTest, MembersWithoutAFieldAndStaticFieldsAreIgnored) {
    // The unknown member nests arrays, an object and a null, and count follows it: reading 3 shows
    // that the whole value was skipped and reading resumed at the right place.
    auto fixture = Read(R"({"unknown": {"a": [1, [2, {"b": null}]], "c": "x"}, "sShared": 77, "count": 3,
                         "other": [true, false]})");
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(fixture->count, 3);
    EXPECT_EQ(Fixture::sShared, 5);
    EXPECT_TRUE(_console.ErrorLines().empty());
}

TEST_F(AssetReaderTest, NullClearsReferencesAndOptionalValues) {
    auto fixture = Read(R"({"tile": null, "limit": null, "icon": null, "sprites": [null]})");
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(fixture->tile, nullptr);
    EXPECT_FALSE(fixture->limit.has_value());
    EXPECT_EQ(fixture->icon.name, "");
    ASSERT_EQ(fixture->sprites.size(), 1u);
}

TEST_F(AssetReaderTest, WrongTypesAndOutOfRangeValuesNameTheFilePositionAndField) {
    struct Case {
        const char* json;
        const char* line;
    };
    // Positions point at the offending value, not its name: in {"count": "3"} the opening quote of
    // "3" is column 11. Columns count characters, not bytes, so the two-byte é in the last case
    // counts once and gives 28, not 29. Out-of-range numbers are quoted as written, such as 1e39,
    // and 18446744073709551616 is one past the 64-bit maximum, so it must not wrap to 0. Faults in
    // nested values carry a path such as cells[1].row; a fault at the root has none.
    const Case cases[] = {
        {R"({"count": "3"})",
         "fixture.json:1:11: 'count': expected an integer (System.Int32), found a string"},
        {R"({"count": 1.5})",
         "fixture.json:1:11: 'count': expected an integer (System.Int32), found a number"},
        {R"({"count": null})", "fixture.json:1:11: 'count': expected an integer (System.Int32), found null"},
        {R"({"flag": 1})", "fixture.json:1:10: 'flag': expected a boolean (System.Boolean), found a number"},
        {R"({"title": 5})", "fixture.json:1:11: 'title': expected a string (System.String), found a number"},
        {R"({"letter": "ab"})",
         "fixture.json:1:12: 'letter': expected a one-character string (System.Char), found a longer string"},
        {R"({"origin": [1]})",
         "fixture.json:1:12: 'origin': expected an object (Zorv.Tests.Assets.Cell), found an array"},
        {R"({"numbers": {"a": 1}})",
         "fixture.json:1:13: 'numbers': expected an array (System.Collections.Generic.List`1[System.Int32]), "
         "found an "
         "object"},
        {R"({"icon": 3})",
         "fixture.json:1:10: 'icon': expected a name (Zorv.Tests.Assets.SpriteName), found a number"},
        {"{\n  \"octet\": 256\n}", "fixture.json:2:12: 'octet': 256 is out of range for System.Byte"},
        {R"({"tiny": -129})", "fixture.json:1:10: 'tiny': -129 is out of range for System.SByte"},
        {R"({"ucount": -1})", "fixture.json:1:12: 'ucount': -1 is out of range for System.UInt32"},
        {R"({"count": 2147483648})",
         "fixture.json:1:11: 'count': 2147483648 is out of range for System.Int32"},
        {R"({"ubig": 18446744073709551616})",
         "fixture.json:1:10: 'ubig': 18446744073709551616 is out of range for System.UInt64"},
        {R"({"ratio": 1e39})", "fixture.json:1:11: 'ratio': 1e39 is out of range for System.Single"},
        {R"({"precise": -1e400})", "fixture.json:1:13: 'precise': -1e400 is out of range for System.Double"},
        {R"({"shade": 128})", "fixture.json:1:11: 'shade': 128 is out of range for Zorv.Tests.Assets.Shade"},
        {R"({"size": -1})", "fixture.json:1:10: 'size': -1 is out of range for Zorv.Tests.Assets.Size"},
        {R"({"shade": "Dim"})", "fixture.json:1:11: 'shade': Requested value 'Dim' was not found."},
        {R"({"cells": [{}, {"row": "x"}]})",
         "fixture.json:1:24: 'cells[1].row': expected an integer (System.Int32), found a string"},
        {R"({"grid": [[1], [2, true]]})",
         "fixture.json:1:20: 'grid[1][1]': expected an integer (System.Int32), found a boolean"},
        {R"({"sprites": ["ok", "bad name"]})",
         "fixture.json:1:20: 'sprites[1]': not a sprite name (Parameter 'name')"},
        {"[]", "fixture.json:1:1: expected an object (Zorv.Tests.Assets.Fixture), found an array"},
        {"\"text\"", "fixture.json:1:1: expected an object (Zorv.Tests.Assets.Fixture), found a string"},
        {"{\"title\": \"caf\xC3\xA9\", \"count\": \"\xC3\xA9\"}",
         "fixture.json:1:28: 'count': expected an integer (System.Int32), found a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ErrorOf(c.json), c.line);
    }
}

TEST_F(AssetReaderTest, MalformedTextGivesOneLineWithThePosition) {
    struct Case {
        const char* json;
        const char* prefix;
    };
    // The position is where the text stops being valid: one past the end for the unclosed object
    // (11 characters, column 12), the newline after tru, the second object after a complete first
    // one, the stray byte 0xFF, or the raw tab inside a string.
    const Case cases[] = {
        {"", "fixture.json:1:1: malformed JSON: "},
        {"{\"count\": 1", "fixture.json:1:12: malformed JSON: "},
        {"{\"count\": 1,}", "fixture.json:1:13: malformed JSON: "},
        {"{\n  \"count\": tru\n}", "fixture.json:2:15: malformed JSON: "},
        {"{} {}", "fixture.json:1:4: malformed JSON: "},
        {"{\"title\": \"a\xFF\"}", "fixture.json:1:13: malformed JSON: "},
        {"{\"title\": \"tab\there\"}", "fixture.json:1:15: malformed JSON: "},
        {"{'count': 1}", "fixture.json:1:2: malformed JSON: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string line = ErrorOf(c.json);
        // Only the prefix is fixed, leaving the wording of the reason free; the length check after
        // it still demands that there is one.
        EXPECT_EQ(line.substr(0, std::string(c.prefix).size()), c.prefix) << line;
        EXPECT_GT(line.size(), std::string(c.prefix).size()) << "the reason follows";
    }
}

TEST_F(AssetReaderTest, NestingDeeperThanTheLimitIsRefused) {
    // Depth counts the outer object: 256 levels in all still read (as an ignored member).
    std::string allowed = "{\"unknown\": " + std::string(254, '[') + std::string(254, ']') + "}";
    // One object and 254 arrays open 255 levels here, which is within the limit.
    EXPECT_NE(Read(allowed), nullptr);
    EXPECT_TRUE(_console.ErrorLines().empty());

    // The object is level 1 and the first bracket, at column 13, is level 2. Level 257 is
    // therefore the 256th bracket, at column 13 + 255 = 268, the position in the error.
    std::string refused = "{\"unknown\": " + std::string(256, '[') + std::string(256, ']') + "}";
    EXPECT_EQ(ErrorOf(refused), "fixture.json:1:268: nesting deeper than 256 levels is refused");
    // These brackets are never closed, yet the error is about depth, not malformed text: the
    // reader must stop on the way down, before it reaches the end or exhausts the stack. Without
    // the space after the colon, the column is one less than above.
    std::string hostile = "{\"unknown\":" + std::string(100000, '[');
    EXPECT_EQ(ErrorOf(hostile), "fixture.json:1:267: nesting deeper than 256 levels is refused");
    // Objects count towards the same limit as arrays. Each level takes 5 characters, so the 257th
    // brace is at 256 * 5 + 1 = 1281.
    std::string objects;
    for (int i = 0; i < 300; ++i) objects += "{\"a\":";
    EXPECT_EQ(ErrorOf(objects), "fixture.json:1:1281: nesting deeper than 256 levels is refused");
}

TEST_F(AssetReaderTest, AfterLoadHookRunsForEveryRecordInnermostFirst) {
    std::vector<std::string> log;
    Tile::sLog = &log;
    auto fixture = Read(R"({"tile": {"letter": "B"}, "tiles": [{"letter": "C"}, {"letter": "D"}]})");
    // Cleared before the assertion, because a failed ASSERT leaves the test at once and would keep
    // the static pointing at a destroyed local vector.
    Tile::sLog = nullptr;
    ASSERT_NE(fixture, nullptr);
    // The tiles come in text order and the fixture last, since a record's hook runs once its
    // members are in, including the records inside them.
    EXPECT_EQ(log, (std::vector<std::string>{"tile B", "tile C", "tile D", "fixture"}));
    EXPECT_EQ(fixture->loads, 1);
}

TEST_F(AssetReaderTest, FailingAfterLoadHookGivesAnErrorAndNull) {
    _console.Clear();
    System::Object result = AssetReader::Read("{\"value\": -1}", TypeOf<Failing>(), "failing.json");
    EXPECT_TRUE(result.IsNull());
    // The hook runs when the record is complete, so its failure is placed at the closing brace,
    // column 13, and names no member.
    EXPECT_EQ(_console.ErrorLines(), (std::vector<std::string>{"failing.json:1:13: negative value"}));
    result = AssetReader::Read("{\"value\": 1}", TypeOf<Failing>(), "failing.json");
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(result.As<Failing>()->value, 1);
}

TEST_F(AssetReaderTest, TypesTheReaderCannotFillAreReportedNotGuessed) {
    _console.Clear();
    // The unsupported field type is reported at the member's value; the empty object further down
    // reads without trouble, so the type is judged only when the text gives that member.
    EXPECT_TRUE(AssetReader::Read("{\"anything\": 1}", TypeOf<Opaque>(), "opaque.json").IsNull());
    EXPECT_EQ(_console.ErrorLines(),
              (std::vector<std::string>{
                  "opaque.json:1:14: 'anything': System.Object cannot be read from an asset"}));
    // Absent, the member is no trouble.
    EXPECT_FALSE(AssetReader::Read("{}", TypeOf<Opaque>(), "opaque.json").IsNull());

    _console.Clear();
    // The root type is refused even though the text is a valid object, so the error stands at 1:1.
    EXPECT_TRUE(AssetReader::Read("{}", TypeOf<int>(), "number.json").IsNull());
    EXPECT_EQ(_console.ErrorLines(),
              (std::vector<std::string>{"number.json:1:1: System.Int32 is not a record type"}));
}

TEST_F(AssetReaderTest, StructRootAndByteOrderMarkAreAccepted) {
    // The three bytes are the UTF-8 byte order mark. The brace after \xBF ends the escape; a hex
    // digit there would be taken as part of it.
    System::Object result = AssetReader::Read("\xEF\xBB\xBF{\"row\": 2}", TypeOf<Cell>(), "cell.json");
    ASSERT_FALSE(result.IsNull());
    // A struct result is reached with a dot, while class results such as Failing come back as a
    // pointer and use an arrow.
    EXPECT_EQ(result.As<Cell>().row, 2);
    EXPECT_EQ(result.As<Cell>().column, 0);
    // The mark takes up no column: the value is at 11, just as it would be without it.
    EXPECT_EQ(ErrorOf("\xEF\xBB\xBF{\"count\": true}"),
              "fixture.json:1:11: 'count': expected an integer (System.Int32), found a boolean");
}

TEST_F(AssetReaderTest, MissingFileGivesAnErrorLine) {
    std::filesystem::path missing = kTestData / "no_such_asset.json";
    EXPECT_TRUE(AssetReader::ReadFile(missing, TypeOf<Fixture>()).IsNull());
    // The line has the path but no line or column, as there is no text to point into.
    EXPECT_EQ(_console.ErrorLines(),
              (std::vector<std::string>{missing.string() + ": the file cannot be read"}));
}

}  // namespace
}  // namespace Zorv::Tests::Assets
