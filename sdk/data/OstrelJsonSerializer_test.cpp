#include "sdk/data/OstrelJsonSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "runtime/Exception.h"
#include "sdk/data/OstrelJson.h"

namespace {

using Zorv::Ostrel::Tools::JsonObject;
using Zorv::Ostrel::Tools::OstrelJson;
using Serializer = OstrelJson::Serializer;

std::string Real(double value) {
    std::string out;
    Serializer::AppendReal(out, value);
    return out;
}

std::string Single(float value) {
    std::string out;
    Serializer::AppendReal(out, value);
    return out;
}

std::string Quoted(std::string_view text) {
    std::string out;
    Serializer::AppendString(out, text);
    return out;
}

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
        if (!std::isfinite(item.value) || item.value == 0.0) continue;
        // Inside a container the text reads back as the same value; an exponent form as a real, not as
        // the integer 0.
        const std::string text = Real(item.value);
        const JsonObject back = (*OstrelJson::Deserialize("[" + text + "]").ArrayValue())[0];
        if (text.find('E') != std::string::npos) {
            EXPECT_EQ(back.Kind(), JsonObject::ValueKind::Real);
        }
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
    const std::string nul("a\0b", 3);
    EXPECT_EQ(Quoted(nul), R"("a\u0000b")");
}

TEST(OstrelJsonSerializer, TreesWriteCompactlyInMapOrder) {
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
    EXPECT_EQ(Serializer::Execute(JsonObject(std::numeric_limits<std::int64_t>::min())),
              "-9223372036854775808");
}

TEST(OstrelJsonSerializer, NestingBeyondTheLimitFailsWithoutText) {
    // Exactly as deep as the reader allows still writes.
    const std::string deepest = std::string(512, '[') + std::string(512, ']');
    EXPECT_EQ(OstrelJson::Serialize(OstrelJson::Deserialize(deepest)), deepest);

    JsonObject tooDeep = OstrelJson::Deserialize(deepest);
    tooDeep = JsonObject(JsonObject::Array{tooDeep});
    try {
        (void)OstrelJson::Serialize(tooDeep);
        FAIL() << "no exception";
    } catch (const System::FormatException& error) {
        EXPECT_EQ(error.Message(), "JSON nesting deeper than 512 levels.");
    }

    const JsonObject map = OstrelJson::Deserialize("{}");
    map.DictValue()->Set(std::string("self"), map);
    EXPECT_THROW((void)OstrelJson::Serialize(map), System::FormatException);
    map.DictValue()->Clear();  // break the cycle so the test does not leak
}

TEST(OstrelJson, PrettifyIndentsWithTabsOutsideStrings) {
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
        const std::string compact = OstrelJson::Serialize(OstrelJson::Deserialize(input));
        EXPECT_EQ(OstrelJson::Uglify(OstrelJson::Prettify(compact)), compact);
        EXPECT_EQ(OstrelJson::Uglify(OstrelJson::Serialize(OstrelJson::Deserialize(input), true)), compact);
    }
}

}  // namespace
