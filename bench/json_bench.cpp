// The SDK's JSON codec against nlohmann/json and RapidJSON on five generated inputs: tree parse and tree
// write, and for the two game shapes typed read and record write, each library reading the same
// standard-JSON std::string. Ends with a ratio table against the targets. `--check` runs no timing: it
// checks that the libraries agree on every input and that both typed reads give the same records.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/TypeBuilder.h"
#include "runtime/TypeInfo.h"
#include "runtime/TypeOf.h"
#include "sdk/data/JsonObject.h"
#include "sdk/data/JsonSerializable.h"
#include "sdk/data/OstrelJson.h"
#include "sdk/data/OstrelJsonUnsafeConverter.h"

// Mirrors of the game-server answer and level-list records, with the same field names and types, rows
// held by value, and the records' own defaults (which nlohmann's reader starts from). Registered with the
// runtime so that the codec's typed reader and writer can take them.
namespace JsonBench {

// Both JSON routes must know every field: the nlohmann macro list and the RT_FIELD list below each
// name it separately. The generated input text comes from the nlohmann list, so a field missing
// there is absent from the JSON and reads back as its default.
struct GameResultStats {
    RT_STRUCT(GameResultStats);
    std::int32_t totalPlayers = 0;
    std::int32_t myRank = -1;
    double myRating = -1.0;
    // Member-wise equality, with myRating compared exactly as a double. The --check comparisons
    // therefore pass only if the decimal text carries enough digits to bring back the identical
    // value.
    bool operator==(const GameResultStats&) const = default;
};

struct GameResultUserData {
    RT_STRUCT(GameResultUserData);
    std::int32_t classicScore = 0;
    std::string cup;
    std::int32_t gameMode = 1;
    std::int32_t gameid = 0;
    std::int32_t idealistScore = 90000;
    std::int32_t level = 1;
    std::string longestWord;
    std::string nick;
    std::int32_t rationalScore = 0;
    std::string udid;
    bool operator==(const GameResultUserData&) const = default;
};

struct GameResultData {
    RT_STRUCT(GameResultData);
    GameResultStats stats;
    // Equality on the vector covers row order as well as content, so a reader that reordered the
    // rows would be reported as different.
    std::vector<GameResultUserData> results;
    bool operator==(const GameResultData&) const = default;
};

struct GameInfoData {
    RT_STRUCT(GameInfoData);
    std::string gameID = "-1";
    std::string board = "ABCDEFGHIJKLMNOP";
    // A level starts with these fourteen words, not with an empty list. Code that fills a level by
    // push_back has to clear the list first, as LevelRecords does.
    std::vector<std::string> words = {"EFGHL", "ABCDH", "ABCD", "EFGH", "IJKL", "MNOP", "ABC",
                                      "BCD",   "EFG",   "FGH",  "IJK",  "JKL",  "MNO",  "NOP"};
    double timeRemaining = 120.0;
    bool operator==(const GameInfoData&) const = default;
};

using LevelList = std::vector<GameInfoData>;

// These macros generate the to_json and from_json functions that nlohmann finds by
// argument-dependent lookup, so they must stay in the namespace of the records. On reading, a key
// missing from the JSON takes the value of a default-constructed record and raises no error.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GameResultStats, totalPlayers, myRank, myRating)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GameResultUserData, classicScore, cup, gameMode, gameid,
                                                idealistScore, level, longestWord, nick, rationalScore, udid)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GameResultData, stats, results)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GameInfoData, gameID, board, words, timeRemaining)

}  // namespace JsonBench

// The field lists in these registrations have to match the nlohmann lists above name for name.
// Check compares records from both readers with the generated ones, so a list that falls behind
// shows up there once the field holds something other than its default.
RT_DEFINE_TYPE(JsonBench::GameResultStats, "JsonBench.GameResultStats", "Bench") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(totalPlayers);
    RT_FIELD(myRank);
    RT_FIELD(myRating);
}

RT_DEFINE_TYPE(JsonBench::GameResultUserData, "JsonBench.GameResultUserData", "Bench") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(classicScore);
    RT_FIELD(cup);
    RT_FIELD(gameMode);
    RT_FIELD(gameid);
    RT_FIELD(idealistScore);
    RT_FIELD(level);
    RT_FIELD(longestWord);
    RT_FIELD(nick);
    RT_FIELD(rationalScore);
    RT_FIELD(udid);
}

RT_DEFINE_TYPE(JsonBench::GameResultData, "JsonBench.GameResultData", "Bench") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(stats);
    RT_FIELD(results);
}

RT_DEFINE_TYPE(JsonBench::GameInfoData, "JsonBench.GameInfoData", "Bench") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(gameID);
    RT_FIELD(board);
    RT_FIELD(words);
    RT_FIELD(timeRemaining);
}

namespace {

using JsonBench::GameInfoData;
using JsonBench::GameResultData;
using JsonBench::GameResultStats;
using JsonBench::GameResultUserData;
using JsonBench::LevelList;
using Zorv::Ostrel::Tools::JsonObject;
using Zorv::Ostrel::Tools::OstrelJson;

#if defined(__OPTIMIZE__) && defined(NDEBUG)
// __OPTIMIZE__ is predefined by GCC and Clang when optimising; a compiler that does not define it
// lands in the other branch even in a release build. The flag only controls the printed warnings
// and changes nothing that is measured.
constexpr bool kOptimised = true;
#else
constexpr bool kOptimised = false;
#endif

// ---------------------------------------------------------------------------------------------------
// Typed rows: our typed reader and record writer. Each reports whether this build has it; without it,
// its rows are left out of the run and the table.

template <class T>
bool OurTypedRead(std::string_view text, T& records) {
    records = OstrelJson::Deserialize<T>(text);
    // The result says that the typed reader exists in this build, not that the text was good.
    // Callers that care about the outcome compare the records afterwards.
    return true;
}

template <class T>
bool OurTypedWrite(const T& records, std::string& text) {
    text = OstrelJson::Serialize(records);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Input generation: a fixed-seed generator of our own, so the inputs are the same on every machine and
// standard library.

class Generator {
public:
    // The whole sequence follows from the seed, so a function that makes its own Generator with a
    // fixed seed can be called again and start from the same state. Check relies on this when it
    // regenerates the records to compare against.
    explicit Generator(std::uint64_t seed) noexcept : _state(seed) {}

    // SplitMix64: the state moves by a fixed odd step, so it passes through all 2^64 values before
    // repeating, and the shifts and multiplications then scramble a copy of it. The arithmetic is
    // unsigned, so overflow wraps by definition.
    std::uint64_t Next() noexcept {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, bound).
    std::uint32_t Below(std::uint32_t bound) noexcept {
        // Scales the upper 32 bits of a draw instead of taking a remainder. The multiplication
        // binds before the last shift and cannot overflow 64 bits. With bound 100, an upper half
        // of 0x80000000 gives 2^31 * 100 / 2^32 = 50, and the largest possible half gives 99.
        return static_cast<std::uint32_t>((Next() >> 32) * bound >> 32);
    }
    // Both ends are included. Between(-300, 300) asks Below(601) for 0 to 600 and adds -300. It
    // needs high >= low and a span, plus one, that fits in 32 signed bits.
    std::int32_t Between(std::int32_t low, std::int32_t high) noexcept {
        return low + static_cast<std::int32_t>(Below(static_cast<std::uint32_t>(high - low + 1)));
    }
    // Percent(30) is true for the draws 0 to 29. It uses up one draw whatever the answer.
    bool Percent(std::uint32_t percent) noexcept { return Below(100) < percent; }
    // Keeps the top 53 bits, the precision of a double, so the conversion is exact. The result
    // lies in [0, 1): the largest value is 1 - 2^-53, never 1.
    double Unit() noexcept { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

private:
    // Each draw advances this state. Adding, removing or moving a single draw therefore changes
    // everything generated after it in the same document, and with it the input being measured.
    std::uint64_t _state;
};

// Picks the shortest encoding by range, then puts six bits in each continuation byte. U+0416 takes
// the two-byte branch: 0x416 >> 6 is 0x10, giving 0xD0, and the low six bits 0x16 give 0x96.
// Surrogates are not tested for here; NonAscii does not produce them.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendUnitEscape(std::string& out, std::uint32_t unit) {
    static constexpr char kHex[] = "0123456789abcdef";
    const char escape[6] = {'\\',
                            'u',
                            kHex[(unit >> 12) & 0xF],
                            kHex[(unit >> 8) & 0xF],
                            kHex[(unit >> 4) & 0xF],
                            kHex[unit & 0xF]};
    // The array has no terminating zero, so the length must be passed.
    out.append(escape, 6);
}

// A code point that is not a surrogate, from the 2-, 3- or 4-byte UTF-8 ranges.
char32_t NonAscii(Generator& random) {
    // One draw picks the range and a second picks the code point within it. The first two ranges
    // both encode to two bytes, so about half the results are two bytes long, a quarter three and
    // a quarter four.
    switch (random.Below(4)) {
        case 0:
            return static_cast<char32_t>(random.Between(0xC0, 0x24F));  // Latin letters with marks
        case 1:
            return static_cast<char32_t>(random.Between(0x410, 0x44F));  // Cyrillic
        case 2:
            return static_cast<char32_t>(random.Between(0x4E00, 0x9FFF));  // CJK
        default:
            return static_cast<char32_t>(random.Between(0x1F600, 0x1F64F));  // emoji
    }
}

// A JSON string literal of `length` characters; nonAsciiPercent of them raw UTF-8 or \u-escaped, and
// escapePercent of them short escapes.
void AppendText(std::string& out, Generator& random, int length, std::uint32_t nonAsciiPercent,
                std::uint32_t escapePercent) {
    static constexpr std::string_view kLetters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-.";
    static constexpr std::string_view kEscapes[] = {"\\n", "\\t", "\\\"", "\\\\", "\\/", "\\r", "\\b", "\\f"};
    out.push_back('"');
    for (int i = 0; i < length; ++i) {
        // A single roll decides the kind of each character. With 10 and 3 as the percentages, 0 to
        // 9 gives a non-ASCII character, 10 to 12 an escape and 13 to 99 a plain one. The two
        // percentages together should not exceed 100.
        const std::uint32_t roll = random.Below(100);
        if (roll < nonAsciiPercent) {
            const char32_t c = NonAscii(random);
            // About three quarters of the non-ASCII characters go out as raw UTF-8 and the rest as
            // escapes, so a parser has to handle both forms within the same strings.
            if (random.Percent(75)) {
                AppendUtf8(out, c);
            } else if (c >= 0x10000) {
                const std::uint32_t offset = static_cast<std::uint32_t>(c) - 0x10000;
                AppendUnitEscape(out, 0xD800 + (offset >> 10));
                AppendUnitEscape(out, 0xDC00 + (offset & 0x3FF));
            } else {
                AppendUnitEscape(out, static_cast<std::uint32_t>(c));
            }
        } else if (roll < nonAsciiPercent + escapePercent) {
            if (random.Percent(10)) {
                // JSON forbids raw control characters inside strings, so these must be escaped.
                // Zero is among them, which means decoded strings can contain a NUL and have to be
                // measured by stored length, not by a terminator.
                AppendUnitEscape(out, random.Below(0x20));  // a control character
            } else {
                // Each entry is two characters of source text, already escaped for JSON, that
                // decode to one character. Hence `length` counts decoded characters, not bytes
                // written.
                out.append(kEscapes[random.Below(std::size(kEscapes))]);
            }
        } else {
            out.push_back(kLetters[random.Below(static_cast<std::uint32_t>(kLetters.size()))]);
        }
    }
    out.push_back('"');
}

void AppendInteger(std::string& out, Generator& random) {
    // Mixed magnitudes: a random count of digits, up to 18 so every library keeps it an integer.
    const int digits = random.Between(1, 18);
    std::int64_t value = 0;
    // The digit count is an upper bound, since the first digits drawn may be zero. Building a
    // number rather than text keeps leading zeros, which JSON does not allow, out of the output.
    // Eighteen nines are below the 64-bit signed limit of about 9.22e18, so this cannot overflow.
    for (int i = 0; i < digits; ++i) value = value * 10 + random.Below(10);
    if (random.Percent(30)) value = -value;
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminator; the returned pointer marks the end of the digits.
    out.append(buffer, result.ptr);
}

// Always with a '.', so all three libraries see a real.
void AppendReal(std::string& out, Generator& random) {
    char buffer[64];
    std::to_chars_result result{};
    if (random.Percent(40)) {
        // The mantissa is in [1, 10) and the exponent within 300 of zero, so the value stays
        // finite and well clear of the subnormal range.
        const int exponent = random.Between(-300, 300);
        const double mantissa = 1.0 + random.Unit() * 9.0;
        const double value = (random.Percent(30) ? -mantissa : mantissa) * std::pow(10.0, exponent);
        // The precision is at least 1 in both branches, and that is what guarantees the decimal
        // point. With precision 0 the text could be 5e+20, or in the fixed form a bare 5, which
        // parsers may class as an integer.
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                               random.Between(1, 16));
    } else {
        // Unit() - 0.3 runs from -0.3 to just under 0.7, so roughly three in ten of these are
        // negative. Scaled by at most 10^9, they have no more than nine digits before the point
        // and fit the buffer easily.
        const double value = (random.Unit() - 0.3) * std::pow(10.0, random.Between(0, 9));
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                               random.Between(1, 8));
    }
    out.append(buffer, result.ptr);
}

void AppendKey(std::string& out, Generator& random, int index) {
    // Unique within the object (a repeated key is kept twice by RapidJSON), with a random tail.
    out.append("\"k");
    // The underscore ends the index, so k1_ and k10_ stay different whatever letters follow.
    // Indices must not repeat within one object.
    out.append(std::to_string(index));
    out.push_back('_');
    const int tail = random.Between(0, 10);
    for (int i = 0; i < tail; ++i) out.push_back(static_cast<char>('a' + random.Below(26)));
    out.append("\":");
}

void AppendMixedValue(std::string& out, Generator& random, int depth) {
    const std::uint32_t roll = random.Below(100);
    // Rolls 0 to 14 make an object and 15 to 29 an array, but only below depth 6. At depth 6 the
    // same rolls fall through to the scalar switch, which is what bounds the recursion.
    if (depth < 6 && roll < 30) {
        const bool isObject = roll < 15;
        // A count of zero is allowed, so empty objects and arrays occur in the input too.
        const int count = random.Between(0, 8);
        out.push_back(isObject ? '{' : '[');
        for (int i = 0; i < count; ++i) {
            if (i > 0) out.push_back(',');
            if (isObject) AppendKey(out, random, i);
            AppendMixedValue(out, random, depth + 1);
        }
        out.push_back(isObject ? '}' : ']');
        return;
    }
    // The roll is reused, not drawn again. Below depth 6 it is 30 to 99 here, seventy values in a
    // row, so each remainder comes up for exactly ten of them. Integers and texts own two
    // remainders each and so are twice as common as nulls, booleans or reals. A roll of 44 leaves
    // 2, an integer.
    switch (roll % 7) {
        case 0:
            out.append("null");
            break;
        case 1:
            out.append(random.Percent(50) ? "true" : "false");
            break;
        case 2:
        case 3:
            AppendInteger(out, random);
            break;
        case 4:
            AppendReal(out, random);
            break;
        default:
            AppendText(out, random, random.Between(0, 40), 10, 3);
            break;
    }
}

// A minimum, not an exact size: the generators test it before each top-level element, so a
// document overshoots by part of the last element and the closing bracket.
constexpr std::size_t kLargeSize = 2 * 1024 * 1024;

std::string MixedDocument() {
    // Each document has its own generator and seed, so changing how one is built leaves the others
    // byte for byte as they were.
    Generator random(0x5EED0001);
    std::string out = "[";
    while (out.size() < kLargeSize) {
        // The text starts as a lone opening bracket, so a size above 1 means that an element has
        // already been written and a comma is due.
        if (out.size() > 1) out.push_back(',');
        out.push_back('{');
        const int count = random.Between(1, 10);
        for (int i = 0; i < count; ++i) {
            if (i > 0) out.push_back(',');
            AppendKey(out, random, i);
            // Starting at depth 1 allows five levels of nested containers inside each top-level
            // object before only scalars remain.
            AppendMixedValue(out, random, 1);
        }
        out.push_back('}');
    }
    out.push_back(']');
    return out;
}

std::string NumbersDocument() {
    Generator random(0x5EED0002);
    std::string out = "[";
    while (out.size() < kLargeSize) {
        if (out.size() > 1) out.push_back(',');
        out.push_back('[');
        // Short rows of sixteen keep the tree mostly numbers, with little container overhead.
        for (int i = 0; i < 16; ++i) {
            if (i > 0) out.push_back(',');
            if (random.Percent(50)) {
                AppendInteger(out, random);
            } else {
                AppendReal(out, random);
            }
        }
        out.push_back(']');
    }
    out.push_back(']');
    return out;
}

std::string StringsDocument() {
    Generator random(0x5EED0003);
    std::string out = "[";
    while (out.size() < kLargeSize) {
        if (out.size() > 1) out.push_back(',');
        if (random.Percent(30)) {
            out.push_back('{');
            for (int i = 0; i < 4; ++i) {
                if (i > 0) out.push_back(',');
                AppendKey(out, random, i);
                AppendText(out, random, random.Between(1, 200), 15, 5);
            }
            out.push_back('}');
        } else {
            AppendText(out, random, random.Between(1, 200), 15, 5);
        }
    }
    out.push_back(']');
    return out;
}

std::string Letters(Generator& random, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text.push_back(static_cast<char>('A' + random.Below(26)));
    return text;
}

GameResultData ResultsRecords() {
    Generator random(0x5EED0004);
    GameResultData data{};
    // The braces evaluate left to right, so the rank is drawn before the rating. Dividing by 256
    // makes every rating an exact binary fraction between 1000 and 2562.5. The first value, the
    // player count, matches the number of rows made below.
    data.stats = {200, random.Between(1, 200), 1000.0 + random.Between(0, 400000) / 256.0};
    for (int i = 0; i < 200; ++i) {
        GameResultUserData row{};
        row.classicScore = random.Between(0, 5000);
        // About four rows in five keep an empty cup, so empty strings are part of the typed input.
        row.cup = random.Percent(20) ? Letters(random, random.Between(3, 8)) : "";
        row.gameMode = random.Between(1, 3);
        row.gameid = random.Between(100000, 999999);
        row.idealistScore = random.Between(0, 90000);
        row.level = random.Between(1, 80);
        row.longestWord = Letters(random, random.Between(3, 10));
        // Nicknames carry some non-ASCII text, as players' names do.
        std::string nick = Letters(random, random.Between(3, 12));
        if (random.Percent(25)) AppendUtf8(nick, NonAscii(random));
        row.nick = nick;
        row.rationalScore = random.Between(0, 3000);
        // A 64-bit number kept as a string: it is quoted in the JSON and does not count as an
        // integer.
        row.udid = std::to_string(random.Next());
        data.results.push_back(std::move(row));
    }
    return data;
}

LevelList LevelRecords() {
    Generator random(0x5EED0005);
    LevelList levels;
    for (int i = 0; i < 200; ++i) {
        GameInfoData level{};
        level.gameID = std::to_string(random.Between(1000000, 9999999));
        level.board = Letters(random, 16);
        // Drops the default word list; otherwise its fourteen words would stand in front of the
        // generated ones in every level.
        level.words.clear();
        const int count = random.Between(100, 140);
        for (int w = 0; w < count; ++w) level.words.push_back(Letters(random, random.Between(3, 10)));
        // Gives 0.05 to 120.05 in steps of a tenth. A value like 0.05 has no exact binary form, so
        // the record comparison also tests that doubles are written with enough digits and rounded
        // correctly when read.
        level.timeRemaining = random.Between(0, 1200) / 10.0 + 0.05;
        levels.push_back(std::move(level));
    }
    return levels;
}

struct Input {
    std::string name;
    std::string text;
};

const std::vector<Input>& Inputs() {
    // Built once, on the first call, and never changed afterwards. The benchmarks keep pointers to
    // its elements, which stay valid for that reason. Positions 3 and 4 are used by number
    // elsewhere for the two record inputs, so new entries belong at the end.
    static const std::vector<Input> inputs = [] {
        std::vector<Input> made;
        made.push_back({"mixed", MixedDocument()});
        made.push_back({"numbers", NumbersDocument()});
        made.push_back({"strings", StringsDocument()});
        // nlohmann writes both record inputs, so its field lists decide the keys, and its default
        // object type puts them in alphabetical order rather than in order of declaration.
        made.push_back({"results", nlohmann::json(ResultsRecords()).dump()});
        made.push_back({"levels", nlohmann::json(LevelRecords()).dump()});
        return made;
    }();
    return inputs;
}

// ---------------------------------------------------------------------------------------------------
// Benchmarks. Every row counts the input document's bytes, so MB/s compare like for like across
// libraries and operations.

void ParseOurs(benchmark::State& state, const Input* input) {
    for (auto _ : state) {
        // The tree is destroyed at the end of each pass, inside the timed loop, so the figure
        // includes freeing it. The other two parse rows work the same way.
        JsonObject tree = OstrelJson::Deserialize(input->text);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input->text.size()));
}

void ParseNlohmann(benchmark::State& state, const Input* input) {
    for (auto _ : state) {
        nlohmann::json tree = nlohmann::json::parse(input->text);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input->text.size()));
}

void ParseRapid(benchmark::State& state, const Input* input) {
    for (auto _ : state) {
        // A new document for each pass keeps memory from an earlier parse from being reused, so
        // allocation is paid every time. Parse errors are not looked at here; Check does that for
        // the same inputs.
        rapidjson::Document tree;
        tree.Parse(input->text.data(), input->text.size());
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input->text.size()));
}

void WriteOurs(benchmark::State& state, const Input* input) {
    // Parsing happens before the loop and so is not timed; only the serialising below is.
    const JsonObject tree = OstrelJson::Deserialize(input->text);
    for (auto _ : state) {
        std::string text = OstrelJson::Serialize(tree);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input->text.size()));
}

void WriteNlohmann(benchmark::State& state, const Input* input) {
    const nlohmann::json tree = nlohmann::json::parse(input->text);
    for (auto _ : state) {
        // No indentation, and every non-ASCII character escaped. The RapidJSON writer below is set
        // to ASCII output for the same effect, so the two do comparable work.
        std::string text = tree.dump(-1, ' ', true);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input->text.size()));
}

void WriteRapid(benchmark::State& state, const Input* input) {
    rapidjson::Document tree;
    tree.Parse(input->text.data(), input->text.size());
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::ASCII<>> writer(buffer);
        tree.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input->text.size()));
}

template <class T>
void TypedReadOurs(benchmark::State& state, const Input* input) {
    for (auto _ : state) {
        // The records are made afresh in each pass, so the reader cannot profit from strings and
        // vectors already grown by the pass before.
        T records{};
        OurTypedRead(input->text, records);
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input->text.size()));
}

template <class T>
void TypedReadNlohmann(benchmark::State& state, const Input* input) {
    for (auto _ : state) {
        // nlohmann has no direct route from text to records here: it builds a full tree and then
        // converts it, and both steps are timed.
        T records = nlohmann::json::parse(input->text).get<T>();
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input->text.size()));
}

template <class T>
void TypedWriteOurs(benchmark::State& state, const Input* input) {
    // The records come from nlohmann's reader, outside the timed loop, so this row does not depend
    // on our typed reader.
    const T records = nlohmann::json::parse(input->text).get<T>();
    for (auto _ : state) {
        std::string text;
        OurTypedWrite(records, text);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input->text.size()));
}

template <class T>
void TypedWriteNlohmann(benchmark::State& state, const Input* input) {
    const T records = nlohmann::json::parse(input->text).get<T>();
    for (auto _ : state) {
        // Converting the records to a tree is part of the timed work, as nlohmann can only dump a
        // tree.
        std::string text = nlohmann::json(records).dump(-1, ' ', true);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input->text.size()));
}

bool HaveTypedRead() {
    GameResultData probe{};
    // The probe performs one complete read of the results input; its records are thrown away and
    // only the returned flag counts.
    return OurTypedRead(Inputs()[3].text, probe);
}

bool HaveTypedWrite() {
    std::string probe;
    return OurTypedWrite(GameResultData{}, probe);
}

// The two typed shapes and the input each reads.
template <class F>
void ForEachTypedShape(F&& visit) {
    // The record type appears nowhere in the arguments, so it cannot be deduced and has to be
    // named explicitly on the visitor's call operator. Each type must be paired with the input
    // that holds its records.
    visit.template operator()<GameResultData>(&Inputs()[3]);
    visit.template operator()<LevelList>(&Inputs()[4]);
}

void RegisterBenchmarks() {
    for (const Input& input : Inputs()) {
        // Names follow operation/input/library. RatioReporter takes them apart at the first and
        // last slash and looks up the library by its exact spelling, so a renamed part would drop
        // out of the table.
        benchmark::RegisterBenchmark(("parse/" + input.name + "/ours").c_str(), ParseOurs, &input);
        benchmark::RegisterBenchmark(("parse/" + input.name + "/nlohmann").c_str(), ParseNlohmann, &input);
        benchmark::RegisterBenchmark(("parse/" + input.name + "/rapidjson").c_str(), ParseRapid, &input);
    }
    if (HaveTypedRead()) {
        ForEachTypedShape([]<class T>(const Input* input) {
            benchmark::RegisterBenchmark(("typed-read/" + input->name + "/ours").c_str(), TypedReadOurs<T>,
                                         input);
            benchmark::RegisterBenchmark(("typed-read/" + input->name + "/nlohmann").c_str(),
                                         TypedReadNlohmann<T>, input);
        });
    }
    for (const Input& input : Inputs()) {
        benchmark::RegisterBenchmark(("write/" + input.name + "/ours").c_str(), WriteOurs, &input);
        benchmark::RegisterBenchmark(("write/" + input.name + "/nlohmann").c_str(), WriteNlohmann, &input);
        benchmark::RegisterBenchmark(("write/" + input.name + "/rapidjson").c_str(), WriteRapid, &input);
    }
    if (HaveTypedWrite()) {
        ForEachTypedShape([]<class T>(const Input* input) {
            benchmark::RegisterBenchmark(("write-records/" + input->name + "/ours").c_str(),
                                         TypedWriteOurs<T>, input);
            benchmark::RegisterBenchmark(("write-records/" + input->name + "/nlohmann").c_str(),
                                         TypedWriteNlohmann<T>, input);
        });
    }
}

// ---------------------------------------------------------------------------------------------------
// The ratio table: the usual console output while running, then one row per operation and input.

struct Target {
    // The lowest acceptable ratio of our throughput to the other library's; above 1 means that we
    // have to be faster.
    double overNlohmann;  // 0 when there is none
    double overRapid;
};

Target TargetFor(std::string_view operation) {
    // Parsing may run at 0.7 of RapidJSON's speed and still pass, but must be twice as fast as
    // nlohmann. Any operation not named in these tests gets the last line's figures.
    if (operation == "parse") return {2.0, 0.7};
    if (operation == "typed-read") return {1.5, 0.0};
    if (operation == "write") return {2.5, 0.0};
    return {2.0, 0.0};  // write-records
}

// Collects while the benchmarks run and judges at the end: ReportRuns is called with each batch of
// results and files their rates in _rows, and Finalize, called after the last batch, compares the
// libraries. Both call the base class first, so the normal console output is kept.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // With repetitions, the median stands for the row; otherwise the single run does.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            // The counter exists because every benchmark calls SetBytesProcessed. A benchmark
            // without that call would be skipped here and leave a gap in the table.
            const auto rate = run.counters.find("bytes_per_second");
            if (rate == run.counters.end()) continue;
            std::string name = run.run_name.function_name;
            // For typed-read/levels/nlohmann the slashes are at 10 and 17: the operation is the
            // first ten characters, the input the six between them, and the library what follows.
            // A name with fewer than two slashes is left out.
            const std::size_t first = name.find('/');
            const std::size_t last = name.rfind('/');
            if (first == std::string::npos || first == last) continue;
            Row& row = _rows[{name.substr(0, first), name.substr(first + 1, last - first - 1)}];
            // Assignment, so a later report for the same row wins. Single repetitions are stored
            // as well, and a median arriving after them replaces them. Dividing by 1e6 gives
            // decimal megabytes, not mebibytes.
            row.rates[name.substr(last + 1)] = rate->second.value / 1e6;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::FILE* out = stdout;
        std::fprintf(out, "\nJSON throughput (MB/s of input text) and ratios, ours / theirs:\n");
        if (!kOptimised)
            std::fprintf(out, "WARNING: built without optimisation; these figures mean nothing.\n");
        std::fprintf(out, "%-14s %-8s %9s %9s %9s %8s %8s %14s %s\n", "operation", "input", "ours",
                     "nlohmann", "rapidjson", "/nloh", "/rapid", "target", "result");
        bool allMet = true;
        // The outer list fixes the order of the operations, which the map would otherwise sort by
        // name. An operation with no rows prints nothing, so a filtered run is judged on its own
        // rows alone.
        for (const std::string operation : {"parse", "typed-read", "write", "write-records"}) {
            for (const auto& [key, row] : _rows) {
                if (key.first != operation) continue;
                const Target target = TargetFor(operation);
                const double ours = Rate(row, "ours");
                const double nlohmann = Rate(row, "nlohmann");
                const double rapid = Rate(row, "rapidjson");
                // A missing figure is 0, and the test keeps it from being divided by. The ratio is
                // then 0 as well and prints as a dash.
                const double overN = ours > 0 && nlohmann > 0 ? ours / nlohmann : 0;
                const double overR = ours > 0 && rapid > 0 ? ours / rapid : 0;
                // A row needs our figure and a ratio for each target that is set. For parse, 600
                // against 250 and 800 MB/s gives 2.4 and 0.75, which meets 2.0 and 0.7. If a
                // library with a target was filtered out, its ratio is 0 and the row is a MISS.
                bool met = ours > 0;
                if (target.overNlohmann > 0) met = met && overN >= target.overNlohmann;
                if (target.overRapid > 0) met = met && overR >= target.overRapid;
                allMet = allMet && met;
                char targetText[32];
                if (target.overRapid > 0) {
                    std::snprintf(targetText, sizeof targetText, ">=%.1fx, >=%.1fx", target.overNlohmann,
                                  target.overRapid);
                } else {
                    std::snprintf(targetText, sizeof targetText, ">=%.1fx", target.overNlohmann);
                }
                std::fprintf(out, "%-14s %-8s %9s %9s %9s %8s %8s %14s %s\n", operation.c_str(),
                             key.second.c_str(), Figure(ours).c_str(), Figure(nlohmann).c_str(),
                             Figure(rapid).c_str(), Ratio(overN).c_str(), Ratio(overR).c_str(), targetText,
                             met ? "ok" : "MISS");
            }
        }
        // The verdict is only printed. main returns 0 after a benchmark run even when targets are
        // missed; only --check reports through the exit code.
        std::fprintf(out, "%s\n", allMet ? "Every target met." : "Some targets missed.");
        std::fflush(out);
    }

private:
    struct Row {
        // MB/s by library name, the last part of the benchmark name.
        std::map<std::string, double> rates;
    };

    // Returns 0 for a library that has no figure, which the callers treat as absent. The lookup
    // uses find because the row is const and must not gain entries.
    static double Rate(const Row& row, const std::string& library) {
        const auto found = row.rates.find(library);
        return found == row.rates.end() ? 0.0 : found->second;
    }
    static std::string Figure(double value) {
        if (value <= 0) return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", value);
        return text;
    }
    static std::string Ratio(double value) {
        if (value <= 0) return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.2fx", value);
        return text;
    }

    // Keyed by operation and input; inputs in name order within an operation.
    std::map<std::pair<std::string, std::string>, Row> _rows;
};

// ---------------------------------------------------------------------------------------------------
// --check: the same value counts per kind from all three trees, and equal records from both typed reads.

struct Counts {
    // One tally per kind of JSON value. Numbers add only their kind, integer or real, and not
    // their value; values are compared only through the typed records.
    std::int64_t nulls = 0, booleans = 0, integers = 0, reals = 0, texts = 0, arrays = 0, objects = 0;
    std::int64_t members = 0;
    // Decoded UTF-8 bytes of every text value and key: catches escapes decoded differently.
    std::int64_t textBytes = 0;
    bool operator==(const Counts&) const = default;
};

// Walks the tree depth first and adds to the caller's counts, which must start at zero. The two
// functions after it do the same for the other libraries and have to sort values into the same
// kinds, or Check would report a difference that is not in the parsing.
void CountOurs(const JsonObject& value, Counts& counts) {
    switch (value.Kind()) {
        case JsonObject::ValueKind::None:
            ++counts.nulls;
            break;
        case JsonObject::ValueKind::Boolean:
            ++counts.booleans;
            break;
        case JsonObject::ValueKind::Integer:
            ++counts.integers;
            break;
        case JsonObject::ValueKind::Real:
            ++counts.reals;
            break;
        case JsonObject::ValueKind::Text:
            ++counts.texts;
            // std::get throws if the variant holds another type, so this belongs only under the
            // Text kind. The size is in bytes and includes any embedded NUL.
            counts.textBytes += static_cast<std::int64_t>(std::get<std::string>(value.Value()).size());
            break;
        case JsonObject::ValueKind::Array:
            ++counts.arrays;
            for (const JsonObject& item : *value.ArrayValue()) CountOurs(item, counts);
            break;
        case JsonObject::ValueKind::Object:
            ++counts.objects;
            for (const auto& [key, member] : *value.DictValue()) {
                ++counts.members;
                // Keys add their bytes here but are not counted as texts.
                counts.textBytes += static_cast<std::int64_t>(key.size());
                CountOurs(member, counts);
            }
            break;
    }
}

void CountNlohmann(const nlohmann::json& value, Counts& counts) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            ++counts.nulls;
            break;
        case nlohmann::json::value_t::boolean:
            ++counts.booleans;
            break;
        // nlohmann stores a parsed non-negative integer as unsigned and a negative one as signed.
        // Both count as integers, since the distinction is its own.
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            ++counts.integers;
            break;
        case nlohmann::json::value_t::number_float:
            ++counts.reals;
            break;
        case nlohmann::json::value_t::string:
            ++counts.texts;
            counts.textBytes += static_cast<std::int64_t>(value.get_ref<const std::string&>().size());
            break;
        case nlohmann::json::value_t::array:
            ++counts.arrays;
            for (const auto& item : value) CountNlohmann(item, counts);
            break;
        case nlohmann::json::value_t::object:
            ++counts.objects;
            for (const auto& [key, member] : value.items()) {
                ++counts.members;
                counts.textBytes += static_cast<std::int64_t>(key.size());
                CountNlohmann(member, counts);
            }
            break;
        default:
            ++counts.nulls;  // binary and discarded do not occur in parsed text
            break;
    }
}

void CountRapid(const rapidjson::Value& value, Counts& counts) {
    switch (value.GetType()) {
        case rapidjson::kNullType:
            ++counts.nulls;
            break;
        // RapidJSON has separate types for false and true where the other two have one boolean
        // kind, so they are added together.
        case rapidjson::kFalseType:
        case rapidjson::kTrueType:
            ++counts.booleans;
            break;
        case rapidjson::kNumberType:
            // IsDouble is true only for numbers held as a double; every integer width RapidJSON
            // uses goes to the other counter. The conditional yields the counter itself, so the
            // increment applies to the chosen field.
            ++(value.IsDouble() ? counts.reals : counts.integers);
            break;
        case rapidjson::kStringType:
            ++counts.texts;
            // The stored length, which counts past an embedded NUL where strlen would stop.
            counts.textBytes += value.GetStringLength();
            break;
        case rapidjson::kArrayType:
            ++counts.arrays;
            for (const auto& item : value.GetArray()) CountRapid(item, counts);
            break;
        case rapidjson::kObjectType:
            ++counts.objects;
            for (const auto& member : value.GetObject()) {
                ++counts.members;
                counts.textBytes += member.name.GetStringLength();
                CountRapid(member.value, counts);
            }
            break;
    }
}

std::string Describe(const Counts& c) {
    char text[256];
    // The casts are needed because std::int64_t is long on some platforms and long long on others,
    // while the format asks for long long.
    std::snprintf(text, sizeof text,
                  "null %lld, bool %lld, int %lld, real %lld, text %lld, array %lld, object %lld, "
                  "members %lld, text bytes %lld",
                  static_cast<long long>(c.nulls), static_cast<long long>(c.booleans),
                  static_cast<long long>(c.integers), static_cast<long long>(c.reals),
                  static_cast<long long>(c.texts), static_cast<long long>(c.arrays),
                  static_cast<long long>(c.objects), static_cast<long long>(c.members),
                  static_cast<long long>(c.textBytes));
    return text;
}

int Check() {
    int failures = 0;
    for (const Input& input : Inputs()) {
        Counts ours, nlohmann, rapid;
        CountOurs(OstrelJson::Deserialize(input.text), ours);
        // nlohmann's parse throws on malformed text, and nothing here catches it, so such an input
        // would end the program instead of counting as a failure.
        CountNlohmann(nlohmann::json::parse(input.text), nlohmann);
        rapidjson::Document document;
        document.Parse(input.text.data(), input.text.size());
        // RapidJSON reports errors through the document, not by throwing, so this must be asked
        // before the tree is counted. A rejected input counts as one failure and the loop goes on
        // to the next.
        if (document.HasParseError()) {
            std::printf("%-8s RapidJSON rejects the input (error %d at %zu)\n", input.name.c_str(),
                        static_cast<int>(document.GetParseError()), document.GetErrorOffset());
            ++failures;
            continue;
        }
        CountRapid(document, rapid);
        // Ours is compared with each of the others, which also settles that those two agree with
        // each other.
        const bool agree = ours == nlohmann && ours == rapid;
        std::printf("%-8s %8zu bytes  %s  %s\n", input.name.c_str(), input.text.size(),
                    agree ? "agree" : "DIFFER", Describe(ours).c_str());
        if (!agree) {
            std::printf("         nlohmann:  %s\n         rapidjson: %s\n", Describe(nlohmann).c_str(),
                        Describe(rapid).c_str());
            ++failures;
        }
    }
    // The mirror records read back equal to what generated them, and our typed read agrees once it exists.
    const bool resultsBack =
        nlohmann::json::parse(Inputs()[3].text).get<GameResultData>() == ResultsRecords();
    const bool levelsBack = nlohmann::json::parse(Inputs()[4].text).get<LevelList>() == LevelRecords();
    std::printf("records  nlohmann typed read %s\n", resultsBack && levelsBack ? "agrees" : "DIFFERS");
    if (!resultsBack || !levelsBack) ++failures;
    if (HaveTypedRead()) {
        GameResultData results{};
        LevelList levels;
        // The chain stops at the first step that fails, so one printed line covers both record
        // shapes.
        const bool same = OurTypedRead(Inputs()[3].text, results) && results == ResultsRecords() &&
                          OurTypedRead(Inputs()[4].text, levels) && levels == LevelRecords();
        std::printf("records  our typed read %s\n", same ? "agrees" : "DIFFERS");
        if (!same) ++failures;
        if (HaveTypedWrite()) {
            // Our record text reads back, through our reader, to the same records.
            std::string resultsText;
            std::string levelsText;
            // These records hide the two flags of the same names declared above, which have
            // already been printed and counted by this point.
            GameResultData resultsBack{};
            LevelList levelsBack;
            const bool again = OurTypedWrite(ResultsRecords(), resultsText) &&
                               OurTypedRead(resultsText, resultsBack) && resultsBack == ResultsRecords() &&
                               OurTypedWrite(LevelRecords(), levelsText) &&
                               OurTypedRead(levelsText, levelsBack) && levelsBack == LevelRecords();
            std::printf("records  our typed write reads back %s\n", again ? "equal" : "DIFFERENT");
            if (!again) ++failures;
        }
    } else {
        std::printf("records  our typed read not in this build; skipped\n");
    }
    std::printf("%s\n", failures == 0 ? "All libraries agree." : "Libraries disagree.");
    // The exit status is 1 for any number of failures, so a script can test it directly.
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Looked for before the benchmark library sees the arguments, since it does not know this
        // flag and would reject it. It works in any position, and the other arguments are then
        // ignored.
        if (std::strcmp(argv[i], "--check") == 0) return Check();
    }
    // Goes to stderr, so it does not mix with results redirected from stdout; the table repeats
    // the warning there.
    if (!kOptimised) std::fprintf(stderr, "WARNING: json_bench was built without optimisation.\n");
    // Removes the flags it recognises from argv, so whatever is left afterwards is a mistake and
    // ends the run.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The first use of Inputs, so the documents are generated here, after the arguments have been
    // accepted and before any timing starts.
    RegisterBenchmarks();
    RatioReporter reporter;
    // Passing a reporter replaces the default console one for display. It has to outlive this
    // call, which uses it for every result and for the final table.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
