/*
 * Runs RemoteSourceReader::Read() over tables of JSON texts and compares the flat list of name and
 * text pairs it gives back. One test covers texts that must be read, the other texts that must be
 * refused with a reason and no values. Both tables also fix the nesting limit from either side.
 */
#include "sdks/analytics/RemoteSourceReader.h"

#include <gtest/gtest.h>

namespace Sdks::Analytics {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// The outer object counts as one level, so 255 nested arrays make 256 levels and still pass.
// Numbers are written anew rather than copied: 1e3 comes back as 1000.0, while nested members come
// back as compact JSON with their member order kept.
TEST(RemoteSourceReaderTest, MembersGiveTheirTextInOrder) {
    const struct {
        std::string text;
        Values values;
    } cases[] = {
        {"{}", {}},
        {R"( {"z":"last?","a":"", "u":"\u00e9\n"} )", {{"z", "last?"}, {"a", ""}, {"u", "\xC3\xA9\n"}}},
        {R"({"i":-12,"f":12.5,"e":1e3,"b":false,"n":null})",
         {{"i", "-12"}, {"f", "12.5"}, {"e", "1000.0"}, {"b", "false"}, {"n", "null"}}},
        {R"({"o":{ "b" : [ 1 , {"c":"d"} ] , "a":1 }})", {{"o", R"({"b":[1,{"c":"d"}],"a":1})"}}},
        {R"({"s":"[not parsed]"})", {{"s", "[not parsed]"}}},
        {"{\"deep\":" + std::string(255, '[') + std::string(255, ']') + "}",
         {{"deep", std::string(255, '[') + std::string(255, ']')}}},
        // Brackets inside strings do not count toward the depth.
        {"{\"s\":\"" + std::string(300, '[') + "\\\"\"}", {{"s", std::string(300, '[') + "\""}}},
    };
    for (const auto& c : cases) {
        const RemoteSourceReader::Result result = RemoteSourceReader::Read(c.text);
        EXPECT_TRUE(result.ok) << c.text.substr(0, 60) << ": " << result.error;
        EXPECT_EQ(result.values, c.values) << c.text.substr(0, 60);
    }
}

// Here 256 arrays inside the object make 257 levels, one too many. The run of 100000 opening
// braces is also broken JSON, yet it must report the depth, so the depth reason takes precedence.
TEST(RemoteSourceReaderTest, BadTextsFailWithAReason) {
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "not valid JSON"},
        {"{\"a\":1", "not valid JSON"},
        {"{\"a\":1} trailing", "not valid JSON"},
        {"{\"a\":\"\xC3\"}", "not valid JSON"},
        {"[]", "not a JSON object"},
        {"42", "not a JSON object"},
        {"null", "not a JSON object"},
        {"{\"deep\":" + std::string(256, '[') + std::string(256, ']') + "}", "deeper than 256"},
        {std::string(100000, '{'), "deeper than 256"},
    };
    for (const auto& c : cases) {
        const RemoteSourceReader::Result result = RemoteSourceReader::Read(c.text);
        EXPECT_FALSE(result.ok) << c.text.substr(0, 60);
        EXPECT_TRUE(result.values.empty());
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    }
}

}  // namespace
}  // namespace Sdks::Analytics
