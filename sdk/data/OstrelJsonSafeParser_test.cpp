#include "sdk/data/OstrelJsonSafeParser.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "sdk/data/OstrelJson.h"

namespace {

using Zorv::Ostrel::Tools::JsonObject;
using Zorv::Ostrel::Tools::OstrelJson;
using Kind = JsonObject::ValueKind;

// A kind-tagged rendering that tells integers from reals and "True" from the text "True".
std::string Describe(const JsonObject& value) {
    switch (value.Kind()) {
        case Kind::None:
            return "none";
        case Kind::Boolean:
            return value.BoolValue() ? "bool:true" : "bool:false";
        case Kind::Integer:
            return "int:" + System::Number::ToString(value.LongValue());
        case Kind::Real:
            return "real:" + System::Number::ToString(value.DoubleValue());
        case Kind::Text:
            return "text:" + *value.StringValue();
        case Kind::Array: {
            std::string text = "[";
            for (const JsonObject& item : *value.ArrayValue()) {
                if (text.size() > 1) text += ",";
                text += Describe(item);
            }
            return text + "]";
        }
        case Kind::Object: {
            std::string text = "{";
            for (const auto& [key, member] : *value.DictValue()) {
                if (text.size() > 1) text += ",";
                text += key + "=" + Describe(member);
            }
            return text + "}";
        }
    }
    return "?";
}

struct ParseCase {
    std::string input;
    // nullopt: the parse throws FormatException.
    std::optional<std::string> expected;
};

// Test names stay printable ASCII, so raw bytes and long inputs are shown escaped and cut short.
void PrintTo(const ParseCase& item, std::ostream* out) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string shown;
    for (char c : item.input.substr(0, 40)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            shown += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
        }
    }
    *out << "input `" << shown << "`";
}

class ParseTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, GivesTheValueOrFails) {
    const ParseCase& item = GetParam();
    if (!item.expected) {
        EXPECT_THROW(OstrelJson::Deserialize(item.input), System::FormatException);
        return;
    }
    EXPECT_EQ(Describe(OstrelJson::Deserialize(item.input)), *item.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Words, ParseTable,
    testing::Values(ParseCase{"true", "bool:true"}, ParseCase{"True", "bool:true"},
                    ParseCase{"false", "bool:false"}, ParseCase{"False", "bool:false"},
                    ParseCase{"null", "none"}, ParseCase{"Null", "none"}, ParseCase{"TRUE", "none"},
                    ParseCase{R"({"a":TRUE})", "{a=none}"}, ParseCase{"[TRUE]", "none"},
                    ParseCase{"{TRUE:1}", "none"}, ParseCase{"NaN", "none"}, ParseCase{"[falsey]", "none"},
                    ParseCase{"[tru]", "none"}, ParseCase{"tru", "none"}, ParseCase{"[nULL]", "none"},
                    ParseCase{"[false,Null]", "[bool:false,none]"}, ParseCase{"[null\xC2\xA9]", "none"},
                    ParseCase{"[true\xE3\x80\x80]", "[bool:true]"}, ParseCase{"", "none"},
                    ParseCase{" \t\r\n ", "none"}, ParseCase{"\xC2\xA0", "none"}));

INSTANTIATE_TEST_SUITE_P(
    Containers, ParseTable,
    testing::Values(
        ParseCase{R"({"a":1 "b":2})", "{a=int:1,b=int:2}"},
        ParseCase{R"({,"a":1,,"b":2,})", "{a=int:1,b=int:2}"}, ParseCase{"[1,,2,]", "[int:1,int:2]"},
        ParseCase{R"({"a":1,"b":0,"a":2})", "{a=int:2,b=int:0}"}, ParseCase{R"({"a" 1})", "none"},
        ParseCase{R"([{"a" 1},2])", "[none,int:1,none,int:2]"}, ParseCase{"[1,}]", "[int:1,none]"},
        ParseCase{"[1:2]", "none"},
        // Inner containers, finished or abandoned, leave the outer ones' members intact.
        // The abandoned [TRUE] leaves its ']' to close [3,...], whose own ']' then closes the whole.
        ParseCase{"[[1,2],[3,[TRUE]],4]", "[[int:1,int:2],[int:3,none]]"},
        ParseCase{R"({"a":{"a":1,"b":[1,{"c":2}]},"b":[{"x" 1}],"a":3})", "{a=int:3,b=[none,int:1,none]}"},
        ParseCase{R"({"k":{"a":1,"b":{"c":[1]}},"z":0})", "{k={a=int:1,b={c=[int:1]}},z=int:0}"},
        ParseCase{"[[1:2]]", "none"},
        // The key reader takes whatever character stands first as the opening quote.
        ParseCase{R"({:a":1})", "{a=int:1}"}, ParseCase{"[] trailing junk", "[]"}, ParseCase{"1 2", "int:1"},
        ParseCase{"{}", "{}"},
        // Compact separators are read in place; spaced ones, missing colons and stray commas go through
        // the tokenizer with the same results.
        ParseCase{R"({"a":1,"b":{"c":[1,2,[]]},"d":"x"})", "{a=int:1,b={c=[int:1,int:2,[]]},d=text:x}"},
        ParseCase{R"({"a":1,"b" :2 , "c":3})", "{a=int:1,b=int:2,c=int:3}"},
        ParseCase{R"({"a":1,"b"})", "none"}, ParseCase{R"({"a":1,"b")", std::nullopt},
        ParseCase{R"({"a":1,")", std::nullopt}, ParseCase{"[1,:]", "none"}, ParseCase{"[1,", std::nullopt},
        // U+00A0 and U+3000 between tokens are skipped like spaces and end a number word.
        ParseCase{"[1\xC2\xA0,\xE3\x80\x80"
                  "2\xC2\xA0]",
                  "[int:1,int:2]"},
        ParseCase{"{\xE2\x80\xA8\"a\"\xE1\x9A\x80:\xE2\x81\x9F"
                  "1\xE2\x80\x8A}",
                  "{a=int:1}"}));

INSTANTIATE_TEST_SUITE_P(
    Numbers, ParseTable,
    testing::Values(
        ParseCase{"-5", "int:-5"}, ParseCase{"5.", "real:5"}, ParseCase{"-", "int:0"},
        ParseCase{"1e400", "int:0"}, ParseCase{"1e3", "int:1000"}, ParseCase{"2e-1", "real:0.2"},
        ParseCase{"1e19", "real:1E+19"}, ParseCase{"12-", "int:-12"}, ParseCase{"1.5e3", "real:1500"},
        ParseCase{"12abc", "int:0"}, ParseCase{"1.2.3", "real:0"}, ParseCase{"1.0e400", "real:0"},
        ParseCase{"-0.25", "real:-0.25"}, ParseCase{"9223372036854775807", "int:9223372036854775807"},
        ParseCase{"9223372036854775808", "int:0"}, ParseCase{"-Infinity.", "real:0"},
        ParseCase{"[1.5,-2]", "[real:1.5,int:-2]"},
        // Where the one-pass reading of plain shapes hands over to the general one.
        ParseCase{"123456789012345678", "int:123456789012345678"},
        ParseCase{"-9223372036854775808", "int:-9223372036854775808"}, ParseCase{"00012", "int:12"},
        ParseCase{"-0", "int:0"}, ParseCase{"12\xC3\xA9", "int:0"}, ParseCase{"[7\xC2\x85]", "[int:7]"},
        ParseCase{"[7\xC2\xA9]", "[int:0]"}, ParseCase{"1.5E+3", "real:1500"}, ParseCase{"1.5e", "real:0"},
        ParseCase{"1.25x", "real:0"}, ParseCase{"[2.5}", std::nullopt},
        ParseCase{"[-1.5e-3]", "[real:-0.0015]"}, ParseCase{"1.5-", "real:-1.5"}));

INSTANTIATE_TEST_SUITE_P(Strings, ParseTable,
                         testing::Values(ParseCase{R"("\u00e9")", "text:\xC3\xA9"},
                                         ParseCase{R"("\q")", "text:"},
                                         ParseCase{R"("\ud83d\ude00")", "text:\xF0\x9F\x98\x80"},
                                         ParseCase{R"("\ud800x")", "text:\xEF\xBF\xBDx"},
                                         ParseCase{R"("\ude00\ud83d")", "text:\xEF\xBF\xBD\xEF\xBF\xBD"},
                                         ParseCase{R"("\ud800\u0041")",
                                                   "text:\xEF\xBF\xBD"
                                                   "A"},
                                         ParseCase{R"("\"\\\/\b\f\n\r\t")", "text:\"\\/\b\f\n\r\t"},
                                         ParseCase{"\"a\x01\xFF\xC3\xA9\"", "text:a\x01\xFF\xC3\xA9"},
                                         ParseCase{"\"abc", "text:abc"}, ParseCase{"\"ab\\", "text:ab"},
                                         ParseCase{R"("a"b")", "text:a"}));

INSTANTIATE_TEST_SUITE_P(
    Failures, ParseTable,
    testing::Values(ParseCase{R"({"a":[1,2})", std::nullopt}, ParseCase{"[1,2", std::nullopt},
                    ParseCase{"{", std::nullopt}, ParseCase{"[", std::nullopt},
                    ParseCase{"[1,", std::nullopt}, ParseCase{"[1, ", std::nullopt},
                    ParseCase{R"({"a":)" + std::string(10, ' '), std::nullopt},
                    ParseCase{R"({"a")", std::nullopt}, ParseCase{"{true", std::nullopt},
                    ParseCase{"[\"abc", std::nullopt}, ParseCase{R"("\u12)", std::nullopt},
                    ParseCase{R"("\u12g4")", std::nullopt}, ParseCase{R"(["\ud83d\u12"])", std::nullopt}));

// A backslash before a character it does not escape is dropped with the whole character, however many
// bytes it takes: the text is the one without them, and valid UTF-8 stays valid UTF-8. Texts with
// escapes are decoded apart from those read in place, so each sits before, between and after plain runs
// of either length.
TEST(SafeParser, AnUnknownEscapeDropsTheWholeCharacterAfterTheBackslash) {
    const struct {
        const char* label;
        std::string character;
    } cases[] = {
        {"1 byte", "q"},
        {"2 bytes", "\xC3\xA9"},
        {"3 bytes", "\xE2\x82\xAC"},
        {"4 bytes", "\xF0\x9F\x98\x80"},
    };
    const std::string longRun = "0123456789abcdefghij\xC3\xA9";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string escaped = "\\" + c.character;
        const struct {
            std::string text;
            std::string expected;
        } placements[] = {
            {escaped + "b", "b"},
            {"a" + escaped, "a"},
            {"a" + escaped + "b", "ab"},
            {longRun + escaped + longRun + escaped + escaped, longRun + longRun},
            {escaped + "\\n" + escaped + "\\u00e9", "\n\xC3\xA9"},
            {"\xC3\xA9" + escaped + "\xF0\x9F\x98\x80", "\xC3\xA9\xF0\x9F\x98\x80"},
        };
        for (const auto& placement : placements) {
            ASSERT_TRUE(System::Text::IsValidUtf8(placement.text));
            const JsonObject read = OstrelJson::Deserialize("[\"" + placement.text + "\",1]");
            ASSERT_EQ(read.Kind(), Kind::Array) << placement.text;
            ASSERT_EQ(read.ArrayValue()->size(), 2u) << placement.text;
            const JsonObject& text = (*read.ArrayValue())[0];
            ASSERT_EQ(text.Kind(), Kind::Text) << placement.text;
            EXPECT_EQ(*text.StringValue(), placement.expected) << placement.text;
            EXPECT_TRUE(System::Text::IsValidUtf8(*text.StringValue())) << placement.text;
            EXPECT_EQ(Describe((*read.ArrayValue())[1]), "int:1") << placement.text;
        }
        // In a key too.
        EXPECT_EQ(Describe(OstrelJson::Deserialize("{\"k" + escaped + "ey\":2}")), "{key=int:2}");
    }
    // A backslash before a cut-off character takes only what is there: the closing quote stays one.
    EXPECT_EQ(Describe(OstrelJson::Deserialize("[\"a\\\xF0\x9F\",1]")), "[text:a,int:1]");
    EXPECT_EQ(Describe(OstrelJson::Deserialize("[\"a\\\xE2\",1]")), "[text:a,int:1]");
}

// A number word without '.' but with an exponent: an integer when the result is whole and in range, the
// real it denotes otherwise, and 0 only when that is no finite double.
TEST(SafeParser, ExponentWordsReadAsTheNumberTheyDenote) {
    const struct {
        const char* word;
        Kind kind;
        double value;
    } cases[] = {
        {"1e3", Kind::Integer, 1000},  {"1E3", Kind::Integer, 1000},   {"0e1", Kind::Integer, 0},
        {"-2e2", Kind::Integer, -200}, {"1e-2", Kind::Real, 0.01},     {"1E22", Kind::Real, 1e22},
        {"1e19", Kind::Real, 1e19},    {"123e45", Kind::Real, 123e45}, {"-1e-7", Kind::Real, -1e-7},
        {"5E-1", Kind::Real, 0.5},     {"1e+300", Kind::Real, 1e300},  {"1e400", Kind::Integer, 0},
        {"-1e400", Kind::Integer, 0},  {"1e", Kind::Integer, 0},       {"1e-2x", Kind::Integer, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        for (const std::string& text :
             {std::string(c.word), "[" + std::string(c.word) + "]", "{\"n\":" + std::string(c.word) + "}"}) {
            const JsonObject read = OstrelJson::Deserialize(text);
            JsonObject value = read;
            if (read.Kind() == Kind::Array) value = (*read.ArrayValue())[0];
            if (read.Kind() == Kind::Object) {
                for (const auto& [key, member] : *read.DictValue()) value = member;
            }
            ASSERT_EQ(value.Kind(), c.kind) << text;
            if (c.kind == Kind::Integer) {
                EXPECT_EQ(value.LongValue(), static_cast<std::int64_t>(c.value)) << text;
            } else {
                EXPECT_EQ(value.DoubleValue(), c.value) << text;
            }
        }
    }
}

TEST(SafeParser, EndOfTextErrorNamesTheOffset) {
    try {
        OstrelJson::Deserialize("[1, ");
        FAIL() << "no exception";
    } catch (const System::FormatException& error) {
        EXPECT_NE(error.Message().find("offset 4"), std::string::npos) << error.Message();
    }
}

TEST(SafeParser, NestingStopsAt512Levels) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    JsonObject deepest = OstrelJson::Deserialize(nested(512));
    for (int level = 1; level < 512; ++level) deepest = (*deepest.ArrayValue())[0];
    EXPECT_EQ(Describe(deepest), "[]");

    std::string members;
    for (int level = 0; level < 10000; ++level) members += R"({"a":)";
    for (const std::string& text : {nested(513), std::string(10000, '['), members}) {
        try {
            OstrelJson::Deserialize(text);
            FAIL() << "no exception at length " << text.size();
        } catch (const System::FormatException& error) {
            EXPECT_EQ(error.Message(), "JSON nesting deeper than 512 levels.");
        }
    }
}

}  // namespace

namespace {

TEST(OstrelJsonSafeParser, QuotesAndEscapesEndRunsAtEveryPlaceInALongString) {
    // String runs are scanned several bytes at a time; a quote or an escape at any offset of a run longer
    // than one step must still end it there.
    for (std::size_t offset = 0; offset < 19; ++offset) {
        SCOPED_TRACE(offset);
        const std::string before(offset, 'a');
        const std::string after(18 - offset, 'b');
        EXPECT_EQ(OstrelJson::Deserialize("\"" + before + "\\n" + after + "\"").StringValue(),
                  before + "\n" + after);
        EXPECT_EQ(OstrelJson::Deserialize("\"" + before + "\\\"" + after + "\"").StringValue(),
                  before + "\"" + after);
        const JsonObject items = OstrelJson::Deserialize("[\"" + before + "\",\"" + after + "\"]");
        ASSERT_EQ(items.Kind(), Kind::Array);
        ASSERT_EQ(items.ArrayValue()->size(), 2u);
        EXPECT_EQ((*items.ArrayValue())[0].StringValue(), before);
        EXPECT_EQ((*items.ArrayValue())[1].StringValue(), after);
        // An unterminated run ends with the text, whatever its length.
        EXPECT_EQ(OstrelJson::Deserialize("\"" + before).StringValue(), before);
    }
}

// Short reals are computed from their digits and an exact power of ten; the result must be the very double
// that a correctly rounded reading gives, on both sides of every limit of that shortcut.
TEST(OstrelJsonSafeParser, RealsReadBitForBitAsCorrectlyRounded) {
    std::vector<std::string> texts = {"0.0",
                                      "-0.0",
                                      "0.1",
                                      "-0.3",
                                      "1.5e3",
                                      "1.5E+3",
                                      "2.5e-3",
                                      "9007199254740992.0",
                                      "9007199254740993.0",
                                      "9007199254740991.5",
                                      "900719925474099.3",
                                      "1.0e22",
                                      "1.0e23",
                                      "1.0e-22",
                                      "1.0e-23",
                                      "1234567890123456789.0",
                                      "12345678901234567890.0",
                                      "0.0000000000000000000001",
                                      "123.456e-20",
                                      "123.456e20",
                                      "4.9e-324",
                                      "1.7976931348623157e308",
                                      "0.1e+00",
                                      "5.",
                                      "7.e2",
                                      "00012.5000",
                                      "-0.000e5",
                                      "3.14159265358979323846",
                                      "1.5e0000000000000000000001"};
    std::mt19937_64 random(20261227);
    for (int i = 0; i < 3000; ++i) {
        const std::uint64_t digits =
            random() % 100 < 50 ? random() % (std::uint64_t{1} << 54) : random() % 100000000;
        std::string text = std::to_string(digits);
        const std::size_t point = random() % (text.size() + 1);
        text.insert(point, point == 0 ? "0." : ".");
        if (random() % 2 == 0) text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
        if (random() % 3 == 0) text.insert(0, "-");
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        double expected = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const JsonObject value = OstrelJson::Deserialize("[" + text + "]").ArrayValue()->at(0);
        ASSERT_EQ(value.Kind(), Kind::Real);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value.DoubleValue()), std::bit_cast<std::uint64_t>(expected));
    }
}

TEST(OstrelJsonSafeParser, KeysAndValuesWithEscapesKeepTheirOwnTextAtAnyLength) {
    // Runs of up to 40 bytes (past two wide steps), with the escape, the closing quote or the end of the
    // text at each place; raw UTF-8 bytes must not pass for a quote or a backslash.
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t offset = 0; offset <= length; ++offset) {
            SCOPED_TRACE(testing::Message() << length << "/" << offset);
            std::string raw;
            for (std::size_t i = 0; i < length; ++i) {
                raw += i % 5 == 4 ? "\xC3\xA9" : std::string(1, static_cast<char>('a' + i % 26));
            }
            const std::string before = raw.substr(0, offset);
            const std::string after = raw.substr(offset);
            const JsonObject member = OstrelJson::Deserialize("{\"" + before + "\\t" + after + "\":\"" +
                                                              after + "\\\\" + before + "\"}");
            ASSERT_EQ(member.Kind(), Kind::Object);
            const auto* value = member.DictValue()->Find(before + "\t" + after);
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->StringValue(), after + "\\" + before);
            EXPECT_EQ(OstrelJson::Deserialize("[\"" + raw + "\"]").ArrayValue()->at(0).StringValue(), raw);
            EXPECT_EQ(OstrelJson::Deserialize("\"" + before + "\\u0041").StringValue(), before + "A");
        }
    }
    // A shorter escaped text after a longer one gets only its own characters.
    const JsonObject items = OstrelJson::Deserialize("[\"long text\\nwith escape\",\"x\\ty\",\"\\n\"]");
    ASSERT_EQ(items.Kind(), Kind::Array);
    EXPECT_EQ(items.ArrayValue()->at(0).StringValue(), "long text\nwith escape");
    EXPECT_EQ(items.ArrayValue()->at(1).StringValue(), "x\ty");
    EXPECT_EQ(items.ArrayValue()->at(2).StringValue(), "\n");
}

}  // namespace
