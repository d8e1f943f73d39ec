/*
 * Runs the parser over tables of inputs, each table with its own loop. The Parse tables check the
 * returned value together with the error filled in through the reference, while the number and
 * nickname tables call the static helpers directly. Messages are compared whole, so rewording one
 * in the parser means changing its row here. Cases share no state beyond two constant strings, an
 * id and the query pair built from it.
 */
#include "tools/game_server/RequestParser.h"

#include <gtest/gtest.h>

#include <string>

namespace StandIn {
namespace {

const std::string kId = "0f8fad5b-d9cb-469f-a165-70867728950e";
// Must stay below kId: strings at namespace scope in one file are initialised in order of
// definition. Both names carry the same id, as Parse requires.
const std::string kIds = "udid=" + kId + "&nudid=" + kId;

TEST(RequestParserTest, AcceptsEveryOperationWithItsParameters) {
    struct Case {
        std::string target;
        std::string operation;
        std::vector<std::pair<std::string, std::string>> parameters;
    };
    // One "&" straight after "?" is accepted, and so is none, as the getProfile.php row shows.
    // "cds=" counts as present with the value "". The row with "a%20b%26c" must give "a b&c", so
    // the query has to be split at "&" before decoding; the other way round, %26 would cut the
    // nick in two.
    const Case cases[] = {
        {"/en/info.php?&" + kIds, "info.php", {}},
        {"/en/stat.php?&" + kIds, "stat.php", {}},
        {"/en/getProfile.php?" + kIds, "getProfile.php", {}},
        {"/en/"
         "submit.php?gameid=123&xp=57&classicscore=57&totalwords=12&longestword=PLANT&longestwordtime=12345.5"
         "&levelcheck=1&gamemode=1&cds=&tid=&" +
             kIds,
         "submit.php",
         {{"gameid", "123"},
          {"xp", "57"},
          {"classicscore", "57"},
          {"totalwords", "12"},
          {"longestword", "PLANT"},
          {"longestwordtime", "12345.5"},
          {"levelcheck", "1"},
          {"gamemode", "1"},
          {"cds", ""},
          {"tid", ""}}},
        {"/en/udidsave.php?nick=a%20b%26c&" + kIds, "udidsave.php", {{"nick", "a b&c"}}},
        {"/pt-br/udidsave.php?nick=%C3%87A%C4%9E&" + kIds, "udidsave.php", {{"nick", "ÇAĞ"}}},
        {"/en/setRating.php?per=0.948&" + kIds, "setRating.php", {{"per", "0.948"}}},
        {"/en/syncAchievements.php?ach=1%7C0%7C3&stats=0|2&" + kIds,
         "syncAchievements.php",
         {{"ach", "1|0|3"}, {"stats", "0|2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        RequestError error;
        auto parsed = RequestParser::Parse(c.target, error);
        // Must be an ASSERT: the lines below dereference the optional, so a refused target has to
        // end the test here.
        ASSERT_TRUE(parsed) << error.message;
        EXPECT_EQ(parsed->operation, c.operation);
        EXPECT_EQ(parsed->udid, kId);
        // The two ids are left out so that a row lists just the operation's own parameters. The
        // vectors are compared in order, which also checks that query order is kept.
        std::vector<std::pair<std::string, std::string>> own;
        for (const auto& entry : parsed->parameters)
            if (entry.first != "udid" && entry.first != "nudid") own.push_back(entry);
        EXPECT_EQ(own, c.parameters);
    }
}

TEST(RequestParserTest, RefusesMalformedTargetsWithStatusAndReason) {
    struct Case {
        std::string target;
        int status;
        std::string message;
    };
    // Several rows fix which check comes first. The 4096-byte "x" is also an unknown parameter,
    // yet the length is what gets reported. "udid" without "=" has no value, while "udid=" has an
    // empty one and fails as an id. "a%26b" matches in both ids but decodes to "a&b", which is not
    // an id. "e%6E" would decode to "en", so the language is judged as sent.
    const Case cases[] = {
        {"/en/info.php", 400, "error: query: missing"},
        {"/en/info.php?&udid=" + kId, 400, "error: nudid: missing"},
        {"/en/info.php?&nudid=" + kId, 400, "error: udid: missing"},
        {"/en/info.php?&udid=a&nudid=b", 400, "error: nudid: differs from udid"},
        {"/en/info.php?&" + kIds + "&udid=" + kId, 400, "error: udid: repeated"},
        {"/en/info.php?&" + kIds + "&extra=1", 400, "error: extra: not a parameter of info.php"},
        {"/en/setAvatar.php?" + kIds, 400, "error: avatar: missing"},
        {"/en/setAvatar.php?avatar=1&avatar=2&" + kIds, 400, "error: avatar: repeated"},
        {"/en/info.php?&&" + kIds, 400, "error: query: empty item"},
        {"/en/info.php?&" + kIds + "&", 400, "error: query: empty item"},
        {"/en/info.php?&udid&nudid", 400, "error: udid: no value"},
        {"/en/udidsave.php?nick=%4&" + kIds, 400, "error: nick: bad percent-encoding"},
        {"/en/udidsave.php?nick=%zz&" + kIds, 400, "error: nick: bad percent-encoding"},
        {"/en/info.php?&udid=a%26b&nudid=a%26b", 400, "error: udid: not an id"},
        {"/en/info.php?&udid=&nudid=", 400, "error: udid: not an id"},
        {"/en/nothing.php?&" + kIds, 404, "error: route: unknown operation"},
        {"/en/info.php/x?&" + kIds, 404, "error: route: unknown operation"},
        {"/info.php?&" + kIds, 404, "error: route: expected /<language>/<operation>"},
        {"/e%6E/info.php?&" + kIds, 404, "error: route: unknown language"},
        {"//info.php?&" + kIds, 404, "error: route: unknown language"},
        {"/en/info.php?&" + kIds + "&x=" + std::string(4096, 'a'), 414,
         "error: target: longer than 4096 bytes"},
        {"/en/getudid.php?nick=" + std::string(2049, 'a') + "&" + kIds, 400,
         "error: nick: longer than 2048 bytes"},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters because one target is longer than 4096 bytes and would swamp a
        // failure message.
        SCOPED_TRACE(c.target.substr(0, 80));
        RequestError error;
        EXPECT_FALSE(RequestParser::Parse(c.target, error));
        EXPECT_EQ(error.status, c.status);
        EXPECT_EQ(error.message, c.message);
    }
}

TEST(RequestParserTest, NumbersAreInvariantAndBounded) {
    struct IntCase {
        std::string text;
        std::optional<std::int32_t> value;
    };
    // An empty {} means nullopt, which differs from a parsed 0. The largest value, 2147483647, is
    // accepted and one more is refused rather than wrapped or clamped.
    const IntCase ints[] = {
        {"0", 0},           {"57", 57},
        {"-12", -12},       {"2147483647", 2147483647},
        {"2147483648", {}}, {"-2147483649", {}},
        {"+5", {}},         {"5 ", {}},
        {"", {}},           {"-", {}},
        {"1.0", {}},        {"1e3", {}},
        {"0x10", {}},       {"99999999999999999999", {}},
    };
    for (const IntCase& c : ints) EXPECT_EQ(RequestParser::ParseInt32(c.text), c.value) << c.text;

    struct DoubleCase {
        std::string text;
        std::optional<double> value;
    };
    // Digits are needed on both sides of the point, so ".5" and "5." fail. "0,948" is refused
    // whole, not read as 0 up to the comma. The comparison is exact, so "0.948" must round to the
    // same double as the literal.
    const DoubleCase doubles[] = {
        {"12345.5", 12345.5}, {"0.948", 0.948}, {"1", 1.0}, {"-2.5", -2.5}, {"1e3", 1000.0}, {"2.5E-1", 0.25},
        {"0,948", {}},        {"12345,5", {}},  {".5", {}}, {"5.", {}},     {"1e", {}},      {"nan", {}},
        {"inf", {}},          {"", {}},         {" 1", {}}, {"1_0", {}},
    };
    for (const DoubleCase& c : doubles) EXPECT_EQ(RequestParser::ParseDouble(c.text), c.value) << c.text;
}

TEST(RequestParserTest, NickRules) {
    struct Case {
        std::string nick;
        std::string problem;
    };
    // Length is judged before the characters: the text ending in "players;--" has 26 code points
    // and is refused for its length, while the one ending in "p;--" has exactly 20 and gets as far
    // as the character rule.
    const Case cases[] = {
        {"Bob", ""},
        {"a b-c_9", ""},
        {"ÇAĞ", ""},
        {"СЛОВО", ""},
        {std::string(20, 'x'), ""},
        {"ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ", ""},  // 20 code points, 40 bytes
        {std::string(21, 'x'), "1 to 20 characters"},
        {"", "1 to 20 characters"},
        {" Bob", "starts or ends with a space"},
        {"Bob ", "starts or ends with a space"},
        {"a&b", "only letters, digits, space, \"_\" and \"-\""},
        {"x'); DROP TABLE players;--", "1 to 20 characters"},
        {"x'); DROP TABLE p;--", "only letters, digits, space, \"_\" and \"-\""},
        {"a\tb", "only letters, digits, space, \"_\" and \"-\""},
        {"\xC3", "not UTF-8"},
        {"\xC0\xAF", "not UTF-8"},      // over-long "/"
        {"\xED\xA0\x80", "not UTF-8"},  // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(RequestParser::NickProblem(c.nick), c.problem) << c.nick;
}

}  // namespace
}  // namespace StandIn
