#include "sdk/data/OstrelJsonSerializer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"
#include "runtime/DateTime.h"
#include "runtime/Dictionary.h"
#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/FieldInfo.h"
#include "runtime/Guid.h"
#include "runtime/HashSet.h"
#include "runtime/Module.h"
#include "runtime/Number.h"
#include "runtime/Queue.h"
#include "runtime/Stack.h"
#include "runtime/Text.h"
#include "runtime/TypeBuilder.h"
#include "runtime/Version.h"
#include "sdk/data/IntStrDict.h"
#include "sdk/data/JsonAlias.h"
#include "sdk/data/JsonDate.h"
#include "sdk/data/JsonIgnore.h"
#include "sdk/data/JsonIgnoreIfDefaultValue.h"
#include "sdk/data/JsonQuotes.h"
#include "sdk/data/JsonSerializable.h"
#include "sdk/data/OstrelJson.h"
#include "sdk/data/OstrelJsonTypeData.h"
#include "sdk/data/StrStrDict.h"
#include "sdk/testing/ScopedDecimalCommaLocale.h"

namespace {

using Zorv::Ostrel::Tools::JsonObject;
using Zorv::Ostrel::Tools::OstrelJson;
using Serializer = OstrelJson::Serializer;

// The parameter type picks the AppendReal overload, so this one gives the digits a double needs to
// be told apart from its neighbours.
std::string Real(double value) {
    std::string out;
    Serializer::AppendReal(out, value);
    return out;
}

// Takes a float so that the float overload runs. Passed on as a double, 0.1f would come out as
// 0.10000000149011612 instead of 0.1.
std::string Single(float value) {
    std::string out;
    Serializer::AppendReal(out, value);
    return out;
}

// The result includes the surrounding quotes; a caller that wants the escaped body alone has to
// cut off the first and last character.
std::string Quoted(std::string_view text) {
    std::string out;
    Serializer::AppendString(out, text);
    return out;
}

// The rows sit on both sides of the switch between the two forms: 0.0001 is still fixed while 1e-5
// is "1.0E-05", and the fifteen digits of 123456789012345 are fixed while 1e15 is "1.0E+15".
// Exponents have a sign and at least two digits.
TEST(OstrelJsonSerializer, RealsUseShortestDigitsAndReadBackAsReals) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1e21, "1.0E+21"},
        {1e-5, "1.0E-05"},
        {2.5e-5, "2.5E-05"},
        {1.0, "1"},
        {0.0, "0"},
        {-0.0, "-0"},
        {0.1, "0.1"},
        {0.0001, "0.0001"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1.0E+15"},
        {-1.5e300, "-1.5E+300"},
        {1.7976931348623157e308, "1.7976931348623157E+308"},
        {5e-324, "5.0E-324"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.text);
        EXPECT_EQ(Real(item.value), item.text);
        // NaN has to be left out because it does not equal itself, so the comparison below would
        // fail even for a correct value. Both zero rows stop here too, since -0.0 == 0.0 is true.
        if (!std::isfinite(item.value) || item.value == 0.0) continue;
        // Inside a container the text reads back as the same value; an exponent form as a real, not as
        // the integer 0.
        const std::string text = Real(item.value);
        // The element is copied into a local because the tree that Deserialize returns is a
        // temporary that ends with this statement; a reference into its array could dangle.
        const JsonObject back = (*OstrelJson::Deserialize("[" + text + "]").ArrayValue())[0];
        // The kind is checked for exponent forms alone. The text of 1.0 is "1", which has nothing
        // to mark it as a real, so its kind is left open and just its value is compared.
        if (text.find('E') != std::string::npos) {
            EXPECT_EQ(back.Kind(), JsonObject::ValueKind::Real);
        }
        // Exact equality is intended here. Cutting 1.7976931348623157e308 to fifteen digits would
        // give 1.79769313486232e308, which is already beyond the largest double.
        EXPECT_EQ(back.DoubleValue(), item.value);
    }
}

TEST(OstrelJsonSerializer, FloatsUseTheirOwnDigits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},
        {0.5f, "0.5"},
        {1.0f, "1"},
        {1e21f, "1.0E+21"},
        {3.4028235e38f, "3.4028235E+38"},
        {1e-5f, "1.0E-05"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
    };
    // The same layout rules as for doubles, but with the digits a float needs: the largest float
    // is written with eight digits as 3.4028235E+38, where its double value would need more.
    for (const auto& item : cases) {
        SCOPED_TRACE(item.text);
        EXPECT_EQ(Single(item.value), item.text);
    }
}

TEST(OstrelJsonSerializer, StringsEscapePerUtf16UnitInLowerCaseHex) {
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"", R"("")"},
        {"plain / text", R"("plain / text")"},
        {"\t\"\xC3\xA9", R"("\t\"\u00e9")"},
        {"\b\f\n\r\\", R"("\b\f\n\r\\")"},
        {"\x01\x1F\x7F", R"("\u0001\u001f\u007f")"},
        {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},
        {"\xE3\x80\x80", R"("\u3000")"},
        {"a\xFF"
         "b",
         R"("a\ufffdb")"},
        // A truncated sequence is one replacement (its longest valid start); a stray continuation byte
        // is one too.
        {"\xE3\x80", R"("\ufffd")"},
        {"\xE3\x80z", R"("\ufffdz")"},
        {"\x80x", R"("\ufffdx")"},
        // The UTF-8 form of a surrogate is no text: it never writes as a lone \ud800.
        {"\xED\xA0\x80", nullptr},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.text);
        const std::string written = Quoted(item.text);
        if (item.written != nullptr) {
            EXPECT_EQ(written, item.written);
        }
        EXPECT_EQ(written.find("\\ud800"), std::string::npos);
        // Whatever went in, the text reads back and then writes again the same.
        EXPECT_EQ(Quoted(*OstrelJson::Deserialize(written).StringValue()), written);
    }
    // The explicit length 3 keeps the zero byte and the b. Built from the literal alone, the
    // string would end at the zero and hold just "a".
    const std::string nul("a\0b", 3);
    EXPECT_EQ(Quoted(nul), R"("a\u0000b")");
}

TEST(OstrelJsonSerializer, EveryCodePointWritesAsItsUtf16Units) {
    // Each code point beyond ASCII, between plain letters, in both writers.
    static constexpr char kHex[] = "0123456789abcdef";
    const auto unit = [](std::uint32_t value) {
        return std::string("\\u") + kHex[(value >> 12) & 0xF] + kHex[(value >> 8) & 0xF] +
               kHex[(value >> 4) & 0xF] + kHex[value & 0xF];
    };
    // Steps by 1 up to 0xFFFF and by 97 from 0x10000 on. As 97 is odd and smaller than 1024, the
    // coarse steps still reach every high and every low surrogate value, though not every pair;
    // the last code point tried is 0x10FFFA.
    for (std::uint32_t codePoint = 0x80; codePoint <= 0x10FFFF; codePoint += codePoint < 0x10000 ? 1 : 97) {
        // Surrogates are halves of UTF-16 pairs and have no valid UTF-8 form, so there is no text
        // to build for them.
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
        // The letters on both sides show whether the writer consumed exactly the bytes of the
        // character: one byte too many would swallow the c, one too few would leave a stray byte
        // to be replaced.
        std::string text = "ab";
        System::Text::AppendCodePoint(text, static_cast<char32_t>(codePoint));
        text += "cd";
        // Code points from 0x10000 up are split into two units. For 0x1F600 the offset is 0xF600;
        // its upper ten bits are 0x3D, giving d83d, and its lower ten bits are 0x200, giving de00.
        const std::string units = codePoint < 0x10000 ? unit(codePoint)
                                                      : unit(0xD800 + ((codePoint - 0x10000) >> 10)) +
                                                            unit(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        const std::string expected = "\"ab" + units + "cd\"";
        // ASSERT stops at the first wrong code point; EXPECT could report tens of thousands of
        // failures for one mistake.
        ASSERT_EQ(Quoted(text), expected) << std::hex << codePoint;
        ASSERT_EQ(Serializer::Execute(JsonObject(text)), expected) << std::hex << codePoint;
    }
}

TEST(OstrelJsonSerializer, EverySpecialByteIsFoundAtEveryPlaceInALongRun) {
    // Plain runs are scanned several bytes at a time; each byte value at each offset of a run longer
    // than one step must still come out as the one-byte text escapes it to, in both writers. The lengths
    // put the byte in, before and after a last partial step of every size.
    for (int byte = 0; byte < 256; ++byte) {
        const std::string alone = Quoted(std::string(1, static_cast<char>(byte)));
        // Drops the two quotes. The view points into alone, which has to stay alive and unchanged
        // for the whole of this pass.
        const std::string_view escaped = std::string_view(alone).substr(1, alone.size() - 2);
        for (const std::size_t length : {1, 2, 7, 8, 9, 12, 15, 16, 17, 19, 23}) {
            for (std::size_t offset = 0; offset < length; ++offset) {
                std::string text(length, 'x');
                text[offset] = static_cast<char>(byte);
                const std::string expected = "\"" + std::string(offset, 'x') + std::string(escaped) +
                                             std::string(length - 1 - offset, 'x') + "\"";
                ASSERT_EQ(Quoted(text), expected) << "byte " << byte << " at " << offset << " of " << length;
                ASSERT_EQ(Serializer::Execute(JsonObject(text)), expected)
                    << "byte " << byte << " at " << offset << " of " << length;
            }
        }
    }
}

TEST(OstrelJsonSerializer, TwoSpecialBytesAtEveryPlaceOfRunsOverSeveralBlocks) {
    // Runs are copied in blocks of sixteen and eight, the last block of a long run overlapping the one
    // before it; each pair of places in runs around those sizes must come out escaped, in both writers,
    // from short texts in their string's own buffer and from texts on the heap alike.
    const struct {
        // The last entry is two bytes long, so each use of it makes the raw text one byte longer
        // than length and moves everything after it by one. That also tests sequences that
        // straddle a block edge.
        const char* raw;
        const char* escaped;
    } specials[] = {{"\"", "\\\""}, {"\x01", "\\u0001"}, {"\x7F", "\\u007f"}, {"\xC3\xA9", "\\u00e9"}};
    for (const std::size_t length : {15, 16, 17, 24, 31, 32, 33, 40, 47, 48, 49}) {
        for (const auto& first : specials) {
            for (const auto& second : specials) {
                for (std::size_t at = 0; at < length; ++at) {
                    // Starting at the first place includes the case where both fall together. The
                    // choice below tests the first place before the second, so such a text holds
                    // just one special.
                    for (std::size_t later = at; later < length; ++later) {
                        std::string text;
                        std::string expected = "\"";
                        for (std::size_t place = 0; place < length; ++place) {
                            // The letters run through the alphabet, and 26 is not a multiple of 8
                            // or 16. A block copied to the wrong place therefore shows up as
                            // letters out of order, which a run of one letter would hide.
                            const char letter = static_cast<char>('a' + place % 26);
                            const auto* special = place == at ? &first : place == later ? &second : nullptr;
                            text += special != nullptr ? special->raw : std::string(1, letter);
                            expected += special != nullptr ? special->escaped : std::string(1, letter);
                        }
                        expected += '"';
                        const std::string where = std::to_string(at) + " and " + std::to_string(later) +
                                                  " of " + std::to_string(length);
                        ASSERT_EQ(Quoted(text), expected) << where;
                        ASSERT_EQ(Serializer::Execute(JsonObject(text)), expected) << where;
                    }
                }
            }
        }
    }
}

TEST(OstrelJsonSerializer, ShortTextsWriteTheSameFromEveryKindOfStorage) {
    // A text shorter than sixteen bytes is copied as one block from its string's storage: a string in
    // its own buffer, one on the heap (made long, then cut short) and a member name must all give exactly
    // their own bytes, whatever lies past their end.
    for (std::size_t length = 0; length < 16; ++length) {
        std::string inBuffer(length, 'q');
        std::string onHeap(64, '"');
        onHeap.resize(length);
        // Overwrites just the first length characters, so the text equals inBuffer while the two
        // strings differ in how they were built.
        std::fill(onHeap.begin(), onHeap.end(), 'q');
        const std::string expected = "\"" + std::string(length, 'q') + "\"";
        ASSERT_EQ(Serializer::Execute(JsonObject(inBuffer)), expected) << length;
        ASSERT_EQ(Serializer::Execute(JsonObject(onHeap)), expected) << length;
        // Puts the short texts through the member-name path as well. The added '!' keeps the two
        // names different at every length, including 0, where the first name is empty, and the
        // added line feed makes the second value need an escape right after the copied run.
        JsonObject::Map members;
        members.Add(onHeap, JsonObject(inBuffer));
        members.Add(inBuffer + "!", JsonObject(onHeap + "\n"));
        ASSERT_EQ(Serializer::Execute(JsonObject(std::move(members))),
                  "{" + expected + ":" + expected + ",\"" + std::string(length, 'q') + "!\":\"" +
                      std::string(length, 'q') + "\\n\"}")
            << length;
    }
}

// The tree text built from the public append helpers alone, one value at a time.
void AppendByHelpers(std::string& out, const JsonObject& value) {
    // This second, simpler writer is the yardstick for Execute. It has no depth limit, so it may
    // be given only trees of bounded depth and without cycles, such as those RandomTree builds.
    switch (value.Kind()) {
        case JsonObject::ValueKind::None:
            out += "null";
            break;
        case JsonObject::ValueKind::Boolean:
            out += value.BoolValue() ? "True" : "False";
            break;
        case JsonObject::ValueKind::Integer:
            System::Number::AppendTo(out, value.LongValue());
            break;
        case JsonObject::ValueKind::Real:
            Serializer::AppendReal(out, value.DoubleValue());
            break;
        case JsonObject::ValueKind::Text:
            Serializer::AppendString(out, *value.StringValue());
            break;
        case JsonObject::ValueKind::Array: {
            out += '[';
            // Empty for the first item and a comma from then on, which gives no leading or
            // trailing comma and leaves an empty array as [].
            const char* separator = "";
            for (const JsonObject& item : *value.ArrayValue()) {
                out += separator;
                separator = ",";
                AppendByHelpers(out, item);
            }
            out += ']';
            break;
        }
        case JsonObject::ValueKind::Object: {
            out += '{';
            const char* separator = "";
            // Follows the map's own iteration order without sorting, so the comparison with
            // Execute also covers the order of members.
            for (const auto& [key, member] : *value.DictValue()) {
                out += separator;
                separator = ",";
                Serializer::AppendString(out, key);
                out += ':';
                AppendByHelpers(out, member);
            }
            out += '}';
            break;
        }
    }
}

// Builds a random value of bounded depth. Below depth 4 a roll of 0 gives an array and 1 or 2 an
// object, each with up to five children; at depth 4 those rolls fall through to the text case,
// which ends the recursion. The generator is passed by reference so that each call carries on the
// same sequence.
JsonObject RandomTree(std::mt19937_64& random, int depth) {
    const auto roll = random() % 10;
    if (depth < 4 && roll < 3) {
        const auto count = random() % 6;
        if (roll == 0) {
            JsonObject::Array items;
            for (std::uint64_t i = 0; i < count; ++i) items.push_back(RandomTree(random, depth + 1));
            return JsonObject(std::move(items));
        }
        JsonObject::Map members;
        for (std::uint64_t i = 0; i < count; ++i) {
            // There are just eight possible names, so repeats are common. Set replaces an existing
            // member, and the map can end up with fewer than count entries.
            members.Set("k" + std::to_string(random() % 8), RandomTree(random, depth + 1));
        }
        return JsonObject(std::move(members));
    }
    switch (roll) {
        case 3:
            return JsonObject(random() % 2 == 0);
        case 4:
            // Shifting by 0 to 63 bits spreads the integers over short and long digit counts.
            // Without the shift nearly all would have eighteen or nineteen digits. The sign
            // survives, so a shift by 63 leaves 0 or -1.
            return JsonObject(static_cast<std::int64_t>(random()) >> (random() % 64));
        case 5:
        case 6: {
            // Any bit pattern is allowed, so NaN, the infinities and subnormal values turn up as
            // well. They cause no trouble because the test compares texts, not numbers.
            const std::uint64_t bits = random();
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            // Random bits almost always give huge or tiny numbers in exponent form. Half of the
            // values are therefore replaced by thousandths from 0 to about 1.76e10 (44 bits
            // divided by 1000), which use the fixed form.
            if (random() % 2 == 0)
                value = static_cast<double>(static_cast<std::int64_t>(bits >> 20)) / 1000.0;
            return JsonObject(value);
        }
        case 7:
            return JsonObject();
        default: {
            std::string text(random() % 40, 'a');
            // About a quarter of the bytes may take any value, so quotes, control bytes and broken
            // UTF-8 appear between runs of plain letters, in texts of 0 to 39 bytes.
            for (char& c : text)
                c = static_cast<char>(random() % 4 == 0 ? random() % 256 : 'a' + random() % 26);
            return JsonObject(std::move(text));
        }
    }
}

TEST(OstrelJsonSerializer, TheTreeWriterMatchesTheAppendHelpers) {
    // The fixed seed lets a failing round be repeated with the same build; the round number in the
    // message then leads to the same tree.
    std::mt19937_64 random(77);
    for (int round = 0; round < 300; ++round) {
        const JsonObject tree = RandomTree(random, 0);
        std::string expected;
        AppendByHelpers(expected, tree);
        ASSERT_EQ(Serializer::Execute(tree), expected) << "round " << round;
    }
    // Exponent forms without a point gain one, including at the extremes.
    for (const double value : {1e21, -1e-5, 1e300, 5e-324, -1.7976931348623157e308, 1e15, 1e-4}) {
        std::string expected;
        Serializer::AppendReal(expected, value);
        EXPECT_EQ(Serializer::Execute(JsonObject(value)), expected);
    }
}

TEST(OstrelJsonSerializer, LargeTreesWriteLikeSmallOnes) {
    // The writer grows its text many times over; the text must not change.
    std::mt19937_64 random(78);
    JsonObject::Array items;
    std::string expected = "[";
    while (expected.size() < 300000) {
        JsonObject tree = RandomTree(random, 0);
        // The comma depends on items, which is filled at the end of each pass, so the first tree
        // gets none. Moving the push_back above this line would put a comma right after the
        // bracket.
        if (!items.empty()) expected.push_back(',');
        AppendByHelpers(expected, tree);
        items.push_back(std::move(tree));
    }
    expected.push_back(']');
    const JsonObject large(std::move(items));
    ASSERT_EQ(Serializer::Execute(large), expected);

    // Behind text already written, as for a tree inside a record, it is appended after that text.
    const std::vector<JsonObject> pair = {JsonObject(std::int64_t{7}), large};
    // A vector of JsonObject is a typed value, so this goes through the typed writer, which hands
    // each element to the tree writer. The 7 makes sure there is text in front when the large tree
    // starts.
    EXPECT_EQ(OstrelJson::Serialize(pair), "[7," + expected + "]");

    // A failure far into a large text gives the error like any other.
    JsonObject deep = OstrelJson::Deserialize(std::string(512, '[') + std::string(512, ']'));
    // Copies the list of items, so adding the deep one leaves large as it was.
    JsonObject::Array withDeep = *large.ArrayValue();
    // The outer array, this wrapper and the 512 arrays of deep make 514 levels, two more than
    // allowed. As it is the last item, the error comes after all of the large text has been
    // written.
    withDeep.push_back(JsonObject(JsonObject::Array{deep}));
    EXPECT_THROW((void)Serializer::Execute(JsonObject(std::move(withDeep))), System::FormatException);
}

TEST(OstrelJsonSerializer, TreesWriteCompactlyInMapOrder) {
    // An empty input reads as no value and writes as null. A repeated name keeps its first place
    // but takes the last value, so z, a, z gives z with 3 in front of a. Spelling is not kept: 1e3
    // comes back as 1000, and \/ as a plain slash.
    const struct {
        const char* input;
        const char* written;
    } cases[] = {
        {"", "null"},
        {"[]", "[]"},
        {"{}", "{}"},
        {"[true,false,null]", "[True,False,null]"},
        {R"({"z":1,"a":[2.5,"x"],"z":3})", R"({"z":3,"a":[2.5,"x"]})"},
        {R"({ "k" : { "n" : [ -7 , 1e3 ] } })", R"({"k":{"n":[-7,1000]}})"},
        {R"(["a\/b","\u00e9"])", R"(["a/b","\u00e9"])"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.input);
        EXPECT_EQ(Serializer::Execute(OstrelJson::Deserialize(item.input)), item.written);
        EXPECT_EQ(OstrelJson::Serialize(OstrelJson::Deserialize(item.input)), item.written);
    }
    EXPECT_EQ(Serializer::Execute(JsonObject(true)), "True");
    EXPECT_EQ(Serializer::Execute(JsonObject("a\"b")), R"("a\"b")");
    // The smallest 64-bit integer has no positive counterpart, so a writer that negates first and
    // then prints the digits would overflow on this value.
    EXPECT_EQ(Serializer::Execute(JsonObject(std::numeric_limits<std::int64_t>::min())),
              "-9223372036854775808");
    // Integers at each digit-count boundary write as the invariant decimal text.
    for (const std::int64_t value :
         {std::int64_t{0}, std::int64_t{-1}, std::int64_t{9}, std::int64_t{10}, std::int64_t{-99},
          std::int64_t{100}, std::int64_t{1000000007}, std::numeric_limits<std::int64_t>::max()}) {
        EXPECT_EQ(Serializer::Execute(JsonObject(value)), System::Number::ToString(value));
    }
}

TEST(OstrelJsonSerializer, NestingBeyondTheLimitFailsWithoutText) {
    // Exactly as deep as the reader allows still writes.
    const std::string deepest = std::string(512, '[') + std::string(512, ']');
    EXPECT_EQ(OstrelJson::Serialize(OstrelJson::Deserialize(deepest)), deepest);

    JsonObject tooDeep = OstrelJson::Deserialize(deepest);
    // The new array is built around the old tree before the assignment takes place, which gives
    // 513 levels and not a value that holds itself.
    tooDeep = JsonObject(JsonObject::Array{tooDeep});
    try {
        (void)OstrelJson::Serialize(tooDeep);
        FAIL() << "no exception";
    } catch (const System::FormatException& error) {
        EXPECT_EQ(error.Message(), "JSON nesting deeper than 512 levels.");
    }

    const JsonObject map = OstrelJson::Deserialize("{}");
    // Copies of a JsonObject share one map, so storing the object in its own map makes a true
    // cycle. Just the depth limit ends the walk through it.
    map.DictValue()->Set(std::string("self"), map);
    EXPECT_THROW((void)OstrelJson::Serialize(map), System::FormatException);
    map.DictValue()->Clear();  // break the cycle so the test does not leak
}

TEST(OstrelJson, PrettifyIndentsWithTabsOutsideStrings) {
    // Each opening bracket is followed by a line break and one more tab, each closing one is
    // preceded by a break and one tab fewer. Nothing looks ahead, so an empty {} still gets a line
    // holding a single tab.
    const struct {
        const char* input;
        const char* pretty;
    } cases[] = {
        {"{}", "{\n\t\n}"},
        {"[]", "[\n\t\n]"},
        {R"({"a":1,"b":[1,2]})", "{\n\t\"a\": 1,\n\t\"b\": [\n\t\t1,\n\t\t2\n\t]\n}"},
        {R"(["a,b:{[","c\"d,"])", "[\n\t\"a,b:{[\",\n\t\"c\\\"d,\"\n]"},
        // An escaped backslash before a quote leaves the quote closing the string.
        {R"(["x\\",1])", "[\n\t\"x\\\\\",\n\t1\n]"},
        // Unbalanced brackets only drive the level below zero, which writes no tabs.
        {"]],[", "\n]\n],\n[\n"},
        {"", ""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.input);
        EXPECT_EQ(OstrelJson::Prettify(item.input), item.pretty);
    }
    // The type of the second argument decides its meaning: a bool asks for indented text, an
    // integer gives the binding flags, and the indenting choice then comes third.
    EXPECT_EQ(OstrelJson::Serialize(OstrelJson::Deserialize(R"({"a":1})"), true), "{\n\t\"a\": 1\n}");
    EXPECT_EQ(OstrelJson::Serialize(OstrelJson::Deserialize(R"({"a":1})"), OstrelJson::BINDING_FLAGS, true),
              "{\n\t\"a\": 1\n}");
    EXPECT_EQ(OstrelJson::Serialize(OstrelJson::Deserialize(R"({"a":1})"), OstrelJson::BINDING_FLAGS),
              R"({"a":1})");
}

TEST(OstrelJson, UglifyDropsFormattingOutsideStrings) {
    const struct {
        const char* input;
        const char* ugly;
    } cases[] = {
        {R"({ "a" : 1 })", R"({"a":1})"},
        {R"("a b")", R"("a b")"},
        {"[1,\r\n\t2]", "[1,\r2]"},
        {R"([ "q\" x" , "y\\" , 2 ])", R"(["q\" x","y\\",2])"},
        {"{\n\t\n}", "{}"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.input);
        EXPECT_EQ(OstrelJson::Uglify(item.input), item.ugly);
    }
}

TEST(OstrelJson, PrettifyThenUglifyGivesTheCompactTextBack) {
    const char* const inputs[] = {
        R"({"a":1,"b":[1,2]})",
        R"({"s":"tab\there, \"quoted\" {[,:]} \\","e":{},"l":[[],[{}]],"n":null})",
        R"([True,False,-1.5E-05,"\ud83d\ude00"])",
    };
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        // Both results are compared with the writer's own compact text, not with the input, so an
        // input need not be spelled the way the writer spells it.
        const std::string compact = OstrelJson::Serialize(OstrelJson::Deserialize(input));
        EXPECT_EQ(OstrelJson::Uglify(OstrelJson::Prettify(compact)), compact);
        EXPECT_EQ(OstrelJson::Uglify(OstrelJson::Serialize(OstrelJson::Deserialize(input), true)), compact);
    }
}

}  // namespace

// ---- typed values ----

namespace WriterRecords {

using Zorv::Ostrel::Tools::JsonAlias;
using Zorv::Ostrel::Tools::JsonDate;
using Zorv::Ostrel::Tools::JsonIgnore;
using Zorv::Ostrel::Tools::JsonIgnoreIfDefaultValue;
using Zorv::Ostrel::Tools::JsonQuotes;
using Zorv::Ostrel::Tools::JsonSerializable;

// Stored in 32 bits, the width the writer accepts. The values 7 and -2 differ from the members'
// positions, so the tests can tell that the stored number is written, not an index. Calm is 0 and
// so equals the value-initialised default.
enum class Mood : std::int32_t { Calm = 0, Angry = 7, Low = -2 };
RT_ENUM(Mood);
RT_DEFINE_ENUM(Mood, "Zorv.Tests.JsonWrite.Mood", "Tests.JsonWrite") {
    RT_ENUM_MEMBER(Calm);
    RT_ENUM_MEMBER(Angry);
    RT_ENUM_MEMBER(Low);
}

// Huge is 2^40, which does not fit in 32 bits; a writer that cut it down would silently write 0.
enum class WideMood : std::int64_t { Calm = 0, Huge = 1LL << 40 };
RT_ENUM(WideMood);
RT_DEFINE_ENUM(WideMood, "Zorv.Tests.JsonWrite.WideMood", "Tests.JsonWrite") {
    RT_ENUM_MEMBER(Calm);
    RT_ENUM_MEMBER(Huge);
}

// Its values would fit in 32 bits, yet writing one fails all the same, since the storage width is
// what counts.
enum class SmallMood : std::uint8_t { Calm = 0, Odd = 3 };
RT_ENUM(SmallMood);
RT_DEFINE_ENUM(SmallMood, "Zorv.Tests.JsonWrite.SmallMood", "Tests.JsonWrite") {
    RT_ENUM_MEMBER(Calm);
    RT_ENUM_MEMBER(Odd);
}

// Base record for the "__type" tests. Where a field, element or entry declares Animal, an exact
// Animal is written bare, while a Dog in the same place is written with its type's name.
class Animal {
    RT_CLASS(Animal);

public:
    virtual ~Animal() = default;
    std::string name;
};
RT_DEFINE_TYPE(Animal, "Zorv.Tests.JsonWrite.Animal", "Tests.JsonWrite") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(name);
}

// Carries its own JsonSerializable mark in addition to the one on its base. Its own field comes
// before the inherited one in the text: bark, then name.
class Dog : public Animal {
    RT_CLASS(Dog);

public:
    int bark = 0;
};
RT_DEFINE_TYPE(Dog, "Zorv.Tests.JsonWrite.Dog", "Tests.JsonWrite") {
    type.Base<Animal>().Attribute(JsonSerializable{});
    RT_FIELD(bark);
}

// Not marked JsonSerializable: written as its type's name, as the platform's default text.
class Opaque {
    RT_CLASS(Opaque);

public:
    int hidden = 1;
};
RT_DEFINE_TYPE(Opaque, "Zorv.Tests.JsonWrite.Opaque", "Tests.JsonWrite") { RT_FIELD(hidden); }

// Gathers the places that declare a type for what they hold: a field, an Object, a list element
// and a dictionary entry. The same Dog can thus be checked in each of them, next to a class that
// is not marked for writing.
class Holder {
    RT_CLASS(Holder);

public:
    std::shared_ptr<Animal> pet;
    System::Object anything;
    std::vector<std::shared_ptr<Animal>> pets;
    System::Dictionary<std::string, std::shared_ptr<Animal>> byName;
    std::shared_ptr<Opaque> opaque;
};
RT_DEFINE_TYPE(Holder, "Zorv.Tests.JsonWrite.Holder", "Tests.JsonWrite") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(pet);
    RT_FIELD(anything);
    RT_FIELD(pets);
    RT_FIELD(byName);
    RT_FIELD(opaque);
}

// The members have no initialisers, so a plain local would hold indeterminate numbers; the tests
// create it with {} to start from zeros. The 8-bit members check that such values are written as
// numbers and not as characters.
struct Scalars {
    RT_STRUCT(Scalars);

public:
    bool flag;
    std::int8_t i8;
    std::uint8_t u8;
    std::int16_t i16;
    std::uint16_t u16;
    std::int32_t i32;
    std::uint32_t u32;
    std::int64_t i64;
    std::uint64_t u64;
    float single;
    double real;
    std::string text;
    std::optional<std::string> maybe;
    Mood mood;
    std::optional<int> count;
};
RT_DEFINE_TYPE(Scalars, "Zorv.Tests.JsonWrite.Scalars", "Tests.JsonWrite") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(flag);
    RT_FIELD(i8);
    RT_FIELD(u8);
    RT_FIELD(i16);
    RT_FIELD(u16);
    RT_FIELD(i32);
    RT_FIELD(u32);
    RT_FIELD(i64);
    RT_FIELD(u64);
    RT_FIELD(single);
    RT_FIELD(real);
    RT_FIELD(text);
    RT_FIELD(maybe);
    RT_FIELD(mood);
    RT_FIELD(count);
}

// Mixes one field without conditions, one that is never written, two that vanish at their default
// and two that are quoted. Fields can thus drop out in the middle and at the end, where a badly
// placed comma would show.
struct Annotated {
    RT_STRUCT(Annotated);

public:
    int first;
    int secret;
    std::optional<std::string> note;
    int quoted;
    bool quotedFlag;
    int last;
};
RT_DEFINE_TYPE(Annotated, "Zorv.Tests.JsonWrite.Annotated", "Tests.JsonWrite") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(first).Attribute(JsonAlias{"f"});
    RT_FIELD(secret).Attribute(JsonIgnore{});
    RT_FIELD(note).Attribute(JsonIgnoreIfDefaultValue{});
    RT_FIELD(quoted).Attribute(JsonQuotes{});
    RT_FIELD(quotedFlag).Attribute(JsonQuotes{});
    RT_FIELD(last).Attribute(JsonIgnoreIfDefaultValue{});
}

// Every kind the argument-less JsonIgnoreIfDefaultValue compares with its value-initialised value.
struct Defaults {
    RT_STRUCT(Defaults);

public:
    int number;
    bool flag;
    double real;
    std::string text;
    std::optional<int> maybe;
    std::shared_ptr<Animal> pet;
    System::Object anything;
    std::vector<int> list;
    System::Dictionary<std::string, int> map;
    Mood mood;
    // The value-initialised state is a null pointer, which counts as default. Otherwise the field
    // is written as the full name of the type it points to.
    const System::TypeInfo* kind;
    // A struct held by value is always written.
    Engine::Vector2 where;
};
RT_DEFINE_TYPE(Defaults, "Zorv.Tests.JsonWrite.Defaults", "Tests.JsonWrite") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(number).Attribute(JsonIgnoreIfDefaultValue{});
    RT_FIELD(flag).Attribute(JsonIgnoreIfDefaultValue{});
    RT_FIELD(real).Attribute(JsonIgnoreIfDefaultValue{});
    RT_FIELD(text).Attribute(JsonIgnoreIfDefaultValue{});
    RT_FIELD(maybe).Attribute(JsonIgnoreIfDefaultValue{});
    RT_FIELD(pet).Attribute(JsonIgnoreIfDefaultValue{});
    RT_FIELD(anything).Attribute(JsonIgnoreIfDefaultValue{});
    RT_FIELD(list).Attribute(JsonIgnoreIfDefaultValue{});
    RT_FIELD(map).Attribute(JsonIgnoreIfDefaultValue{});
    RT_FIELD(mood).Attribute(JsonIgnoreIfDefaultValue{});
    RT_FIELD(kind).Attribute(JsonIgnoreIfDefaultValue{});
    RT_FIELD(where).Attribute(JsonIgnoreIfDefaultValue{});
}

// JsonIgnoreIfDefaultValue with a given value, compared by value. A fresh record holds each default, so
// a left-out member reads back unchanged.
class GivenDefaults {
    RT_CLASS(GivenDefaults);

public:
    double cpi = 0.0;
    double ratio = 1.0;
    std::string label = "none";
    Mood mood = Mood::Angry;
    std::optional<int> level = 3;
};
RT_DEFINE_TYPE(GivenDefaults, "Zorv.Tests.JsonWrite.GivenDefaults", "Tests.JsonWrite") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(cpi).Attribute(JsonIgnoreIfDefaultValue{System::Object(0.0)});
    // An integer default for a real field compares by numeric value.
    RT_FIELD(ratio).Attribute(JsonIgnoreIfDefaultValue{System::Object(1)});
    RT_FIELD(label).Attribute(JsonIgnoreIfDefaultValue{System::Object("none")});
    RT_FIELD(mood).Attribute(JsonIgnoreIfDefaultValue{System::Object(Mood::Angry)});
    // Giving 3 as the default changes what null means: an empty optional no longer counts as
    // default and is written as null.
    RT_FIELD(level).Attribute(JsonIgnoreIfDefaultValue{System::Object(3)});
}

// Neither field can be skipped, so both want the name b whatever they hold, and each attempt to
// write this record fails.
struct AliasClash {
    RT_STRUCT(AliasClash);

public:
    int a;
    int b;
};
RT_DEFINE_TYPE(AliasClash, "Zorv.Tests.JsonWrite.AliasClash", "Tests.JsonWrite") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(a).Attribute(JsonAlias{"b"});
    RT_FIELD(b);
}

// Clashes only when one of the two is written.
struct SkippedClash {
    RT_STRUCT(SkippedClash);

public:
    int a;
    int b;
};
RT_DEFINE_TYPE(SkippedClash, "Zorv.Tests.JsonWrite.SkippedClash", "Tests.JsonWrite") {
    type.Attribute(JsonSerializable{});
    // The rename matters only while a is written. With a at 0 it is left out and b has the name to
    // itself; any other value of a would put the name b in the record twice.
    RT_FIELD(a).Attribute(JsonAlias{"b"}).Attribute(JsonIgnoreIfDefaultValue{});
    RT_FIELD(b);
}

// Has no fields. It exists as a declared type that differs from TypeClash, because that difference
// is what makes the writer add "__type".
class TypeClashBase {
    RT_CLASS(TypeClashBase);

public:
    virtual ~TypeClashBase() = default;
};
RT_DEFINE_TYPE(TypeClashBase, "Zorv.Tests.JsonWrite.TypeClashBase", "Tests.JsonWrite") {
    type.Attribute(JsonSerializable{});
}

// Its own field is written under "__type", the name the writer uses for its type entry. Where no
// type entry is added, the record is written normally as {"__type":1}.
class TypeClash : public TypeClashBase {
    RT_CLASS(TypeClash);

public:
    int kind = 1;
};
RT_DEFINE_TYPE(TypeClash, "Zorv.Tests.JsonWrite.TypeClash", "Tests.JsonWrite") {
    type.Base<TypeClashBase>().Attribute(JsonSerializable{});
    RT_FIELD(kind).Attribute(JsonAlias{"__type"});
}

struct TypeClashHolder {
    RT_STRUCT(TypeClashHolder);

public:
    std::shared_ptr<TypeClashBase> value;
};
RT_DEFINE_TYPE(TypeClashHolder, "Zorv.Tests.JsonWrite.TypeClashHolder", "Tests.JsonWrite") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(value);
}

// Holds the same type twice, once without and once with a format, to show that JsonDate affects
// just the field it stands on.
struct Dates {
    RT_STRUCT(Dates);

public:
    System::DateTime plain;
    System::DateTime day;
};
RT_DEFINE_TYPE(Dates, "Zorv.Tests.JsonWrite.Dates", "Tests.JsonWrite") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(plain);
    RT_FIELD(day).Attribute(JsonDate{"yyyyMMdd"});
}

struct Shapes {
    RT_STRUCT(Shapes);

public:
    Engine::Vector2 v2;
    Engine::Vector3 v3;
    Engine::Vector4 v4;
    Engine::Rect rect;
    Engine::Quaternion rotation;
    Engine::Color color;
    Engine::Vector2Int cell;
    Engine::Vector3Int cube;
};
RT_DEFINE_TYPE(Shapes, "Zorv.Tests.JsonWrite.Shapes", "Tests.JsonWrite") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(v2);
    RT_FIELD(v3);
    RT_FIELD(v4);
    RT_FIELD(rect);
    RT_FIELD(rotation);
    RT_FIELD(color);
    RT_FIELD(cell);
    RT_FIELD(cube);
}

// A JsonDate format whose text holds a quote, and one that cannot be used.
struct QuotedDate {
    RT_STRUCT(QuotedDate);

public:
    System::DateTime day;
};
RT_DEFINE_TYPE(QuotedDate, "Zorv.Tests.JsonWrite.QuotedDate", "Tests.JsonWrite") {
    type.Attribute(JsonSerializable{});
    // The backslash belongs to the date format and makes the quote a literal character, so the
    // year 2024 formats as 2024 followed by a quote. The writer then has to escape that quote for
    // JSON.
    RT_FIELD(day).Attribute(JsonDate{R"(yyyy\")"});
}

struct BrokenDate {
    RT_STRUCT(BrokenDate);

public:
    System::DateTime day;
};
RT_DEFINE_TYPE(BrokenDate, "Zorv.Tests.JsonWrite.BrokenDate", "Tests.JsonWrite") {
    type.Attribute(JsonSerializable{});
    // The single quote opens a literal section that is never closed, which makes the format
    // invalid. The error appears when a date is written, not when the type is registered.
    RT_FIELD(day).Attribute(JsonDate{"'open"});
}

// Each link is a record inside a record, so a chain costs one nesting level per node, and the null
// at its end costs none. Ownership is shared, so a node that points to itself is not freed until
// the link is cut.
class Node {
    RT_CLASS(Node);

public:
    std::shared_ptr<Node> next;
};
RT_DEFINE_TYPE(Node, "Zorv.Tests.JsonWrite.Node", "Tests.JsonWrite") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(next);
}

struct Counter {
    RT_STRUCT(Counter);

public:
    int hits;
    // One value for the whole process, shared by all Counter objects and by every test that runs
    // after a change to it.
    static int total;
};
int Counter::total = 0;
RT_DEFINE_TYPE(Counter, "Zorv.Tests.JsonWrite.Counter", "Tests.JsonWrite") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(hits);
    // Registered through the address of the variable, under an explicit name. It is written along
    // with the instance field when the binding flags select it.
    type.Field<&Counter::total>("total");
}

}  // namespace WriterRecords

using namespace WriterRecords;

// T is the type the caller declares, so a shared_ptr<Animal> and the Dog it points to take
// different routes into the writer. The tests use that to compare how one record is written when
// held in different ways.
template <class T>
std::string Write(const T& value) {
    return OstrelJson::Serialize(value);
}

TEST(OstrelJsonTypedWriter, ScalarsAndTextFollowTheWriterRules) {
    Scalars all{};
    all.flag = true;
    all.i8 = -8;
    all.u8 = 200;
    all.i16 = -16000;
    all.u16 = 65535;
    // Written as a subtraction because 2147483648 does not fit in an int, and the minus sign would
    // be applied only after the literal has been given a wider type.
    all.i32 = -2147483647 - 1;
    all.u32 = 4294967295u;
    all.i64 = std::numeric_limits<std::int64_t>::min();
    all.u64 = std::numeric_limits<std::uint64_t>::max();
    all.single = 0.1f;
    all.real = 0.5;
    all.text = "tab\t\"q\" \xc3\xa9";
    all.mood = Mood::Low;
    EXPECT_EQ(Write(all),
              R"({"flag":True,"i8":-8,"u8":200,"i16":-16000,"u16":65535,"i32":-2147483648,"u32":4294967295,)"
              R"("i64":-9223372036854775808,"u64":18446744073709551615,"single":0.1,"real":0.5,)"
              R"("text":"tab\t\"q\" \u00e9","maybe":null,"mood":-2,"count":null})");
    // An empty optional is null, while an optional that holds an empty string is "". The two have
    // to stay distinct in the text.
    all.maybe = "";
    all.count = 4;
    EXPECT_NE(Write(all).find(R"("maybe":"","mood":-2,"count":4})"), std::string::npos);
}

TEST(OstrelJsonTypedWriter, TopLevelValuesOfEveryShape) {
    EXPECT_EQ(Write(true), "True");
    EXPECT_EQ(Write(1e21), "1.0E+21");
    EXPECT_EQ(Write(1e-5), "1.0E-05");
    EXPECT_EQ(Write(0.1f), "0.1");
    EXPECT_EQ(Write(1.0), "1");
    EXPECT_EQ(Write(-0.0), "-0");
    EXPECT_EQ(Write(std::string("/")), R"("/")");
    EXPECT_EQ(Write(std::optional<int>()), "null");
    EXPECT_EQ(Write(std::optional<int>(5)), "5");
    EXPECT_EQ(Write(std::shared_ptr<Animal>()), "null");
    EXPECT_EQ(Write(System::Object()), "null");
    EXPECT_EQ(Write(Mood::Angry), "7");
    EXPECT_EQ(Write(std::vector<int>{}), "[]");
    EXPECT_EQ(Write(std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6}}), "[[1,2,3],[4,5,6]]");
    EXPECT_EQ(Write(System::Version(1, 2, 3)), R"("1.2.3")");
    // A pointer to type information is a value of its own here: it is written as the type's full
    // name in quotes, and as null when the pointer is null.
    EXPECT_EQ(Write(&System::TypeOf<Dog>()), R"("Zorv.Tests.JsonWrite.Dog")");
    EXPECT_EQ(Write(static_cast<const System::TypeInfo*>(nullptr)), "null");
    EXPECT_EQ(Write(std::make_shared<Opaque>()), R"("Zorv.Tests.JsonWrite.Opaque")");
    EXPECT_EQ(OstrelJson::Serializer::Execute(System::Object(std::vector<std::string>{"a"})), R"(["a"])");
    EXPECT_EQ(OstrelJson::Serialize(std::vector<int>{1, 2}, OstrelJson::BINDING_FLAGS, true),
              "[\n\t1,\n\t2\n]");
    EXPECT_EQ(OstrelJson::Serialize(SkippedClash{0, 1}, true), "{\n\t\"b\": 1\n}");
}

TEST(OstrelJsonTypedWriter, EnumsOfAnotherWidthFailWithInvalidCast) {
    EXPECT_THROW(Write(WideMood::Huge), System::InvalidCastException);
    EXPECT_THROW(Write(SmallMood::Odd), System::InvalidCastException);
    // The element is Calm, stored as 0, so the value plays no part: the width of the enum alone
    // makes the write fail, inside a list as well.
    EXPECT_THROW(Write(std::vector<WideMood>{WideMood::Calm}), System::InvalidCastException);
}

TEST(OstrelJsonTypedWriter, AnnotationsSkipQuoteAndRenameWithoutStrayCommas) {
    Annotated record{};
    record.first = 1;
    record.secret = 2;
    record.quoted = 5;
    record.quotedFlag = true;
    // The number and the boolean keep their usual spelling inside the added quotes, "5" and
    // "True". Three of the six fields are missing, among them the last one, and no comma is left
    // behind.
    EXPECT_EQ(Write(record), R"({"f":1,"quoted":"5","quotedFlag":"True"})");
    record.note = "n";
    record.last = 9;
    EXPECT_EQ(Write(record), R"({"f":1,"note":"n","quoted":"5","quotedFlag":"True","last":9})");
}

TEST(OstrelJsonTypedWriter, IgnoreIfDefaultWithoutArgumentLeavesOutValueInitialisedFields) {
    Defaults record{};
    // Only the vector remains, because a plain struct does not count as default even when all of
    // it is zero.
    EXPECT_EQ(Write(record), R"({"where":[0,0]})");

    record.number = 1;
    record.flag = true;
    record.real = -0.5;
    record.text = "t";
    // An optional holding 0 is not empty, and empty is its default, so the 0 is written. The same
    // goes for the boxed 0 and for the list whose one element is 0.
    record.maybe = 0;
    record.pet = std::make_shared<Animal>();
    record.anything = System::Object(0);
    record.list = {0};
    record.map.Add("k", 0);
    record.mood = Mood::Angry;
    record.kind = &System::TypeOf<int>();
    EXPECT_EQ(Write(record),
              R"({"number":1,"flag":True,"real":-0.5,"text":"t","maybe":0,"pet":{"name":""},"anything":0,)"
              R"("list":[0],"map":{"k":0},"mood":7,"kind":"System.Int32","where":[0,0]})");
}

TEST(OstrelJsonTypedWriter, IgnoreIfDefaultWithAValueComparesByValue) {
    const struct {
        double cpi;
        double ratio;
        const char* label;
        Mood mood;
        std::optional<int> level;
        const char* text;
    } cases[] = {
        {0.0, 1.0, "none", Mood::Angry, 3, "{}"},
        {1.5, 1.0, "none", Mood::Angry, 3, R"({"cpi":1.5})"},
        {0.0, 2.0, "x", Mood::Calm, std::nullopt, R"({"ratio":2,"label":"x","mood":0,"level":null})"},
        {0.0, 1.0, "none", Mood::Angry, 4, R"({"level":4})"},
    };
    // Each row departs from the defaults in a few fields, and just those may appear. In the third
    // row cpi stays at 0 and is left out, while mood is written although it is 0, because its
    // given default is 7.
    for (const auto& c : cases) {
        GivenDefaults record;
        record.cpi = c.cpi;
        record.ratio = c.ratio;
        record.label = c.label;
        record.mood = c.mood;
        record.level = c.level;
        EXPECT_EQ(Write(record), c.text) << c.text;
    }
}

TEST(OstrelJsonTypedWriter, RepeatedMemberNamesFail) {
    // Runs the write and compares the whole message, which names the type and the repeated member.
    // ADD_FAILURE reports a write that did not fail, without ending the test.
    const auto expectClash = [](auto&& write, const std::string& message) {
        try {
            write();
            ADD_FAILURE() << "no error for " << message;
        } catch (const System::InvalidOperationException& error) {
            EXPECT_EQ(error.Message(), message);
        }
    };
    expectClash([] { Write(AliasClash{}); }, "Field name already in use: Zorv.Tests.JsonWrite.AliasClash/b");
    // The field declares TypeClashBase but holds a TypeClash, so the type entry is written first
    // and the record's own field then finds its name taken.
    TypeClashHolder holder{std::make_shared<TypeClash>()};
    expectClash([&] { Write(holder); }, "Field name already in use: Zorv.Tests.JsonWrite.TypeClash/__type");

    // The same record written where its type is not named, and a clash that one skipped field avoids.
    EXPECT_EQ(Write(std::make_shared<TypeClash>()), R"({"__type":1})");
    EXPECT_EQ(Write(SkippedClash{0, 2}), R"({"b":2})");
}

TEST(OstrelJsonTypedWriter, TypeIsNamedOnlyWhereAnotherTypeIsDeclared) {
    auto dog = std::make_shared<Dog>();
    dog->name = "rex";
    dog->bark = 3;
    auto cat = std::make_shared<Animal>();
    cat->name = "tom";

    // Starts with null pointers and empty containers, so whatever appears in the text was put
    // there by the lines below.
    Holder holder;
    holder.pet = dog;
    holder.anything = System::Object(dog);
    holder.pets = {cat, dog};
    holder.byName.Add("rex", dog);
    holder.byName.Add("tom", cat);
    holder.opaque = std::make_shared<Opaque>();
    // Fields in the platform's order: the class's own, then its base's.
    const std::string named = R"({"__type":{"n":"Zorv.Tests.JsonWrite.Dog"},"bark":3,"name":"rex"})";
    EXPECT_EQ(Write(holder), R"({"pet":)" + named + R"(,"anything":)" + named +
                                 R"(,"pets":[{"name":"tom"},)" + named + R"(],"byName":{"rex":)" + named +
                                 R"(,"tom":{"name":"tom"}},)" + R"("opaque":"Zorv.Tests.JsonWrite.Opaque"})");

    // At the top level the record is written plainly, however it is held.
    const std::string plain = R"({"bark":3,"name":"rex"})";
    EXPECT_EQ(Write(dog), plain);
    // The declared type is Animal and the object is a Dog, yet no type is named, since the top
    // level does not count as a declaring place.
    EXPECT_EQ(Write(std::shared_ptr<Animal>(dog)), plain);
    EXPECT_EQ(Write(System::Object(dog)), plain);
    EXPECT_EQ(Write(*dog), plain);

    // A record in an Object field always has a class of its own; a struct record there is a value.
    holder = Holder{};
    holder.anything = System::Object(cat);
    EXPECT_NE(Write(holder).find(R"("anything":{"__type":{"n":"Zorv.Tests.JsonWrite.Animal"},"name":"tom"})"),
              std::string::npos);
    holder.anything = System::Object(AliasClash{});
    // The clash error itself is the proof: it can arise only if the boxed struct is walked field
    // by field.
    EXPECT_THROW(Write(holder), System::InvalidOperationException);
    holder.anything = System::Object(SkippedClash{0, 1});
    // A boxed struct gets no "__type", unlike the boxed class record above. Two fields of Holder
    // come after this one, so the check looks for a part of the text.
    EXPECT_NE(Write(holder).find(R"("anything":{"b":1})"), std::string::npos);
}

TEST(OstrelJsonTypedWriter, TheTypeRecordWritesItsShortNames) {
    // The same record supplies the value of "__type" in typed text, which is why its names are one
    // letter long. The assembly name is left out until it is set.
    OstrelJson::TypeData data;
    data.Name = "Zorv.X";
    EXPECT_EQ(Write(data), R"({"n":"Zorv.X"})");
    data.AssemblyName = "Game";
    EXPECT_EQ(Write(data), R"({"n":"Zorv.X","a":"Game"})");
}

TEST(OstrelJsonTypedWriter, CollectionsWriteInTheirOwnOrder) {
    System::Dictionary<std::string, int> map;
    map.Add("b", 1);
    map.Add("a", 2);
    map.Add("c", 3);
    // Frees the first slot, which the next Add then reuses. The text therefore starts with d,
    // although d was added last: the order is that of the slots, not of insertion.
    map.Remove("b");
    map.Add("d", 4);  // takes the freed slot
    EXPECT_EQ(Write(map), R"({"d":4,"a":2,"c":3})");
    // A std::map iterates in key order, so the same names come out sorted here and not in the
    // order given.
    EXPECT_EQ(Write(std::map<std::string, int>{{"b", 1}, {"a", 2}}), R"({"a":2,"b":1})");
    EXPECT_EQ(Write(std::set<int>{3, 1, 2}), "[1,2,3]");

    System::HashSet<std::string> set;
    set.Add("x");
    set.Add("y");
    EXPECT_EQ(Write(set), R"(["x","y"])");

    System::Queue<int> queue;
    queue.Enqueue(1);
    queue.Enqueue(2);
    EXPECT_EQ(Write(queue), "[1,2]");

    // Bottom to top, so that reading (which pushes in text order) gives the same stack back.
    System::Stack<int> stack;
    stack.Push(1);
    stack.Push(2);
    stack.Push(3);
    EXPECT_EQ(Write(stack), "[1,2,3]");

    // Each tuple item against its own type.
    EXPECT_EQ(Write(std::tuple<int, std::string, double, Mood>{1, "a", 0.5, Mood::Angry}),
              R"([1,"a",0.5,7])");
}

TEST(OstrelJsonTypedWriter, OnlyTextKeyedMapsAreWritten) {
    System::Dictionary<int, int> numbered;
    std::map<Mood, std::string> byMood;
    Zorv::Ostrel::Tools::Internal::IntStrDict named;
    named.Add(1, "x");
    // Wrapping each call in a function gives maps of different types one loop and one message
    // check. Two of the maps are empty and still fail, so the key type decides and not the
    // entries.
    const std::function<std::string()> writes[] = {
        [&] { return Write(numbered); },
        [&] { return Write(byMood); },
        [&] { return Write(named); },
        [&] { return Write(std::vector<System::Dictionary<int, int>>{{}}); },
    };
    for (const auto& write : writes) {
        try {
            write();
            ADD_FAILURE() << "no dictionary error";
        } catch (const System::NotSupportedException& error) {
            EXPECT_EQ(error.Message(), "Only dictionaries with string keys are supported.");
        }
    }
}

TEST(OstrelJsonTypedWriter, NamedMapsAreWrittenAsTheirMap) {
    auto named = std::make_shared<Zorv::Ostrel::Tools::Internal::StrStrDict>();
    named->Add("a", "x");
    named->Add("b", "y");
    // The class is registered under a name of its own but written as the map it is, with no type
    // name, whether passed by value, by shared pointer or boxed.
    EXPECT_EQ(Write(*named), R"({"a":"x","b":"y"})");
    EXPECT_EQ(Write(named), R"({"a":"x","b":"y"})");
    EXPECT_EQ(Write(System::Object(named)), R"({"a":"x","b":"y"})");
}

TEST(OstrelJsonTypedWriter, DatesAreQuotedBinaryOrTheirFormat) {
    Dates dates{};
    dates.plain = System::DateTime(638000000000004321, System::DateTimeKind::Utc);
    dates.day = System::DateTime(2024, 3, 9);
    // The expected number comes from ToBinary, which packs the kind into the top bits along with
    // the ticks; the bare tick count would not match for a UTC date.
    const std::string binary = std::to_string(dates.plain.ToBinary());
    EXPECT_EQ(Write(dates), R"({"plain":")" + binary + R"(","day":"20240309"})");
    EXPECT_EQ(Write(dates.plain), "\"" + binary + "\"");
    // A local date is stored as its UTC ticks with the local flag in the top bit: a negative number.
    dates.plain = System::DateTime(2024, 3, 9, 12, 0, 0, System::DateTimeKind::Local);
    EXPECT_EQ(Write(dates.plain), "\"" + std::to_string(dates.plain.ToBinary()) + "\"");
    // Character 0 is the opening quote, so the sign of the number is at index 1.
    EXPECT_EQ(Write(dates.plain)[1], '-');

    // The formatted text is escaped, so a quote in it cannot end the string early; a bad format fails.
    EXPECT_EQ(Write(QuotedDate{System::DateTime(2024, 3, 9)}), R"({"day":"2024\""})");
    EXPECT_THROW(Write(BrokenDate{System::DateTime(2024, 3, 9)}), System::FormatException);
}

TEST(OstrelJsonTypedWriter, EngineValuesUseInvariantFloatsAndHexColours) {
    Shapes shapes{};
    shapes.v2 = {0.5f, -1.0f};
    shapes.v3 = {1.0f, 2.5f, 0.1f};
    shapes.v4 = {1.0f, 2.0f, 3.0f, 4.0f};
    shapes.rect = {0.0f, 1.0f, 2.0f, 3.0f};
    shapes.rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    shapes.color = {1.0f, 0.0f, 0.0f, 0.5f};
    shapes.cell = {-1, 2};
    shapes.cube = {1, 2, 3};
    // The colour is written as red, green, blue, alpha with two upper-case hex digits each. An
    // alpha of 0.5 is 127.5 out of 255 and rounds to 128, which is 80.
    EXPECT_EQ(Write(shapes), R"({"v2":[0.5,-1],"v3":[1,2.5,0.1],"v4":[1,2,3,4],"rect":[0,1,2,3],)"
                             R"("rotation":[0,0,0,1],"color":"#FF000080","cell":[-1,2],"cube":[1,2,3]})");
    // Components are clamped first, so 1.2 gives FF and -0.1 gives 00. Halves round to the even
    // number: 2.5 and 1.5 both become 02, where rounding halves up would give 03 and 02.
    const struct {
        Engine::Color color;
        const char* text;
    } colours[] = {
        {{1.2f, -0.1f, 0.5f, 1.0f}, R"("#FF0080FF")"},
        {{2.0f / 255.0f + 0.5f / 255.0f, 1.5f / 255.0f, 0.0f, 0.0f}, R"("#02020000")"},
    };
    for (const auto& c : colours) EXPECT_EQ(Write(c.color), c.text);
}

TEST(OstrelJsonTypedWriter, SelectedStaticFieldsAreWritten) {
    Counter::total = 7;
    EXPECT_EQ(Write(Counter{2}), R"({"hits":2,"total":7})");
    // With these flags the static field is not selected, so just the instance field is left. The
    // call names OstrelJson::Serialize directly because the Write helper has no parameter for
    // flags.
    EXPECT_EQ(OstrelJson::Serialize(Counter{2}, 4 | 16 | 32), R"({"hits":2})");
    // Puts the shared static back, so that later tests do not depend on this one having run.
    Counter::total = 0;
}

TEST(OstrelJsonTypedWriter, NestingBeyondTheLimitFails) {
    // A chain of 512 records writes; one more level, or a record that holds itself, fails cleanly.
    auto build = [](int length) {
        // The head already counts as one node, so the loop starts at 1 and adds length - 1 more:
        // build(512) has exactly 512 nodes.
        auto head = std::make_shared<Node>();
        auto tail = head;
        for (int i = 1; i < length; ++i) {
            tail->next = std::make_shared<Node>();
            tail = tail->next;
        }
        return head;
    };
    auto fits = build(512);
    EXPECT_NO_THROW(Write(fits));
    auto deep = build(513);
    EXPECT_THROW(Write(deep), System::FormatException);

    auto loop = std::make_shared<Node>();
    loop->next = loop;
    try {
        Write(loop);
        ADD_FAILURE() << "a record holding itself was written";
    } catch (const System::FormatException& error) {
        EXPECT_EQ(error.Message(), "JSON nesting deeper than 512 levels.");
    }
    // Cuts the link to itself; otherwise the node would keep its own reference count above zero
    // and never be freed.
    loop->next.reset();
    // Long chains free themselves node by node; cut them so their destruction stays shallow.
    for (auto* chain : {&fits, &deep}) {
        while (*chain) *chain = std::move((*chain)->next);
    }
}

TEST(OstrelJsonTypedWriter, WrittenRealsReadBackAsTheSameReals) {
    // Whole values are written without a fraction and read back as integers of the same value; exponent
    // forms keep a '.' so that they read back as reals rather than as the integer 0.
    const double values[] = {1e21, 1e-5, 1.0, -0.0, 0.1, 2.5e-5, 1.7976931348623157e308, 5e-324, 123456.0};
    for (const double value : values) {
        const JsonObject read = OstrelJson::Deserialize(Write(value));
        EXPECT_EQ(read.DoubleValue(), value) << Write(value);
        // Picks the values whose text has to contain a '.': those with a fraction, including the
        // tiny ones whose floor is 0, and those large enough for the exponent form. The values
        // 1.0, -0.0 and 123456.0 are left out, since their text has no point.
        if (value != std::floor(value) || std::abs(value) >= 1e15) {
            EXPECT_EQ(read.Kind(), JsonObject::ValueKind::Real) << Write(value);
        }
    }
    EXPECT_EQ(OstrelJson::Deserialize(Write(0.1f)).FloatValue(), 0.1f);
    EXPECT_EQ(OstrelJson::Deserialize(Write(3.4028235e38f)).FloatValue(), 3.4028235e38f);
}

TEST(OstrelJsonCultureTest, TextDoesNotDependOnTheGlobalLocale) {
    Scalars scalars{};
    scalars.single = 1234.5f;
    scalars.real = -0.25;
    scalars.i64 = 1234567;
    Dates dates{};
    dates.plain = System::DateTime(637000000000000001, System::DateTimeKind::Local);
    dates.day = System::DateTime(2031, 12, 1);
    Shapes shapes{};
    shapes.v2 = {1.5f, 1000.25f};

    // These texts have to be made before the locale object below exists, because they are the
    // reference for what is written under it.
    const std::string expected[] = {Write(scalars), Write(dates), Write(shapes)};
    // The decimal-comma locale stays in force until this object goes out of scope at the end of
    // the test.
    const Zorv::Ostrel::Testing::ScopedDecimalCommaLocale commaLocale;
    EXPECT_EQ(Write(scalars), expected[0]);
    EXPECT_EQ(Write(dates), expected[1]);
    EXPECT_EQ(Write(shapes), expected[2]);
    // The comparisons above only show that the text did not change. These literals show that it
    // was right to begin with, with a point in 1234.5.
    EXPECT_NE(expected[0].find(R"("single":1234.5,"real":-0.25)"), std::string::npos);
    EXPECT_NE(expected[1].find(R"("day":"20311201")"), std::string::npos);
}

// Every registered record's fresh instance holds, in each JsonIgnoreIfDefaultValue field, the value the
// writer compares with; otherwise a left-out member would read back as something else.
TEST(OstrelJsonRegistryCheck, FreshRecordsHoldTheDefaultsTheyLeaveOut) {
    // Used as a stack of modules still to visit. It starts with the registered ones and grows by
    // the references of each module visited.
    std::vector<const System::Module*> pending = System::Module::All();
    std::set<const System::Module*> seen;
    int checkedFields = 0;
    while (!pending.empty()) {
        const System::Module* module = pending.back();
        pending.pop_back();
        // Modules can be reached along several paths and may refer to each other; skipping those
        // already seen keeps the walk finite and checks each module once.
        if (!seen.insert(module).second) continue;
        for (const System::Module* reference : module->References()) pending.push_back(reference);
        for (const System::TypeInfo* type : module->GetTypes()) {
            // Types that are not written field by field have nothing to check, and those that are
            // abstract or lack a default constructor cannot give a fresh instance to compare.
            if (!type->IsDefined<Zorv::Ostrel::Tools::JsonSerializable>() || type->IsAbstract() ||
                !type->HasDefaultConstructor(true)) {
                continue;
            }
            const System::Object fresh = type->CreateInstance(true);
            // Uses the writer's default flags, so the fields looked at are those a plain Serialize
            // call would select.
            for (const System::FieldInfo* field :
                 type->GetFields(static_cast<System::BindingFlags>(OstrelJson::BINDING_FLAGS))) {
                const auto* ignore = field->GetAttribute<Zorv::Ostrel::Tools::JsonIgnoreIfDefaultValue>();
                if (ignore == nullptr) continue;
                const System::TypeInfo& fieldType = field->FieldType();
                // A struct is always written, so it never needs to read back as its default.
                if (fieldType.Kind() == System::TypeKind::Struct && fieldType.Container() == nullptr)
                    continue;
                ++checkedFields;
                // Asks the writer's own test whether the fresh field would be left out.
                // GivenDefaults passes since its ratio starts at 1.0 and its given default is 1;
                // were it to start at 0, a ratio of 1 would be left out and read back as 0.
                EXPECT_TRUE(
                    Serializer::IsDefaultValue(field->Address(fresh), fieldType, ignore->DefaultValue))
                    << type->FullName() << "." << field->Name();
            }
        }
    }
    // Together with the count below, this guards against an empty pass: if no modules or annotated
    // fields were found, the loop would succeed without having tested anything.
    EXPECT_TRUE(seen.count(&System::Module::Get("Ostrel.Core")));
    EXPECT_GT(checkedFields, 0);
}
