/*
 * Tests URL building in DataRequest together with the parts it relies on: argument text, query
 * encoding and the endpoint policy. The fixture replaces the language and id sources with lambdas
 * over its own members, so a test steers a request by changing those members. UrlProbeRequest
 * supplies a free operation text and, if wanted, another player's id. The URL tests call Url
 * directly and never send anything.
 */
#include "game/server/DataRequest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/server/EndpointPolicy.h"
#include "game/server/QueryEncoding.h"
#include "game/server/RequestSources.h"
#include "runtime/TypeBuilder.h"

namespace {

using Language = Zorv::Ostrel::GameData::Language;

// Hex digits and hyphens are left as they are by the query encoding, so the id appears unchanged
// in the expected URLs.
constexpr const char* kId = "0f8fad5b-d9cb-469f-a165-70867728950e";

// A request with any operation text; optionally sends another player's id.
class UrlProbeRequest : public DataRequest {
    RT_CLASS(UrlProbeRequest);

public:
    explicit UrlProbeRequest(std::string operation = "info.php?") : _operation(std::move(operation)) {}
    std::string Operation() override { return _operation; }
    // Without an override this goes through the base to RequestSources, so the usual path to the
    // stored id is tested too.
    std::string GetUserID() override { return otherUserID ? *otherUserID : DataRequest::GetUserID(); }
    std::optional<std::string> otherUserID;

private:
    std::string _operation;
};

}  // namespace

// TypeName looks the dynamic type up in the registry; without this registration it would fall back
// to "DataRequest".
RT_DEFINE_TYPE(UrlProbeRequest, "UrlProbeRequest", "GameTests") { type.Base<DataRequest>(); }

namespace {

class DataRequestUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // EndPoint is static and shared by all requests, so its value is saved here and put back
        // in TearDown.
        _savedEndPoint = DataRequest::EndPoint;
        DataRequest::EndPoint = "https://game.example/{0}";
        RequestSources::SetForTests({
            [this] { return _language; },
            [this] { return _userId; },
            [](Language language) -> std::optional<std::string> {
                // Only English has a code here; any other language makes Url give none.
                if (language == Language::English) return "en";
                return std::nullopt;
            },
            [](Language) { return true; },
        });
    }
    void TearDown() override {
        DataRequest::EndPoint = _savedEndPoint;
        RequestSources::ResetForTests();
    }

    Language _language = Language::English;
    std::string _userId = kId;
    std::string _savedEndPoint;
};

TEST_F(DataRequestUrlTest, UrlsCarryEncodedInvariantArgumentsThenTheIdTwice) {
    // The ids begin with "&" even when the operation ends in "?", so "info.php?" becomes
    // "info.php?&udid=...".
    const std::string ids = std::string("&udid=") + kId + "&nudid=" + kId;
    const std::string other = "11111111-2222-3333-4444-555555555555";
    struct Case {
        const char* label;
        std::string operation;
        std::vector<RequestArg> arguments;
        std::optional<std::string> otherUserID;
        std::string expected;
    };
    // Arguments are encoded as UTF-8 bytes: "Ç" is C3 87 and becomes %C3%87, while "A" stays. An
    // id is encoded as well, so the "&" and "=" in "x&admin=1" stay inside its value. In "{{{0}}}"
    // the outer pairs are escaped braces around item 0, which gives "{b}".
    const Case cases[] = {
        {"submit",
         "submit.php?gameid={0}&xp={1}&classicscore={2}&totalwords={3}&longestword={4}&longestwordtime={5}"
         "&levelcheck=1&gamemode={6}&cds=&tid=",
         {"123", 57, 57, 12, "PLANT", 12345.5, 1},
         std::nullopt,
         "https://game.example/en/submit.php?gameid=123&xp=57&classicscore=57&totalwords=12&longestword=PLANT"
         "&longestwordtime=12345.5&levelcheck=1&gamemode=1&cds=&tid=" +
             ids},
        {"nick with a space and an ampersand",
         "udidsave.php?nick={0}",
         {"a b&c"},
         std::nullopt,
         "https://game.example/en/udidsave.php?nick=a%20b%26c" + ids},
        {"nick beyond ASCII",
         "udidsave.php?nick={0}",
         {"ÇAĞ"},
         std::nullopt,
         "https://game.example/en/udidsave.php?nick=%C3%87A%C4%9E" + ids},
        {"rating place",
         "setRating.php?per={0}",
         {0.948},
         std::nullopt,
         "https://game.example/en/setRating.php?per=0.948" + ids},
        {"sync texts",
         "syncAchievements.php?ach={0}&stats={1}",
         {"1|0", "2"},
         std::nullopt,
         "https://game.example/en/syncAchievements.php?ach=1%7C0&stats=2" + ids},
        {"another player's profile",
         "getProfile.php?",
         {},
         other,
         "https://game.example/en/getProfile.php?&udid=" + other + "&nudid=" + other},
        {"server-given id that would add parameters",
         "getProfile.php?",
         {},
         std::string("x&admin=1"),
         "https://game.example/en/getProfile.php?&udid=x%26admin%3D1&nudid=x%26admin%3D1"},
        {"round", "info.php?", {}, std::nullopt, "https://game.example/en/info.php?" + ids},
        {"braces", "x.php?a={{{0}}}", {"b"}, std::nullopt, "https://game.example/en/x.php?a={b}" + ids},
    };
    for (const Case& c : cases) {
        auto request = std::make_shared<UrlProbeRequest>(c.operation);
        request->otherUserID = c.otherUserID;
        EXPECT_EQ(request->Url(c.arguments), c.expected) << c.label;
        // The text meant for logs must hold neither the id parameter nor the player's id itself.
        EXPECT_EQ(request->UrlWithoutIds().find("&udid="), std::string::npos) << c.label;
        EXPECT_EQ(request->UrlWithoutIds().find(kId), std::string::npos) << c.label;
    }
}

// Numbers use a point whatever the locale, and a large value such as 1e21 takes the exponent form
// "1E+21". Text passes through untouched, as "a,b" shows: percent-encoding is a separate step of
// building the URL.
TEST_F(DataRequestUrlTest, ArgumentsUseTheInvariantText) {
    const struct {
        RequestArg argument;
        const char* expected;
    } cases[] = {{12345.5, "12345.5"}, {0.948, "0.948"},           {-7, "-7"},    {1e21, "1E+21"},
                 {0.0, "0"},           {2147483647, "2147483647"}, {"a,b", "a,b"}};
    for (const auto& c : cases) EXPECT_EQ(c.argument.ToInvariantString(), c.expected) << c.expected;
}

// The endpoint is given only the language code, so "{1}" has nothing to name. An item with a
// format such as "{0:N2}" is refused even though its argument is there. Korean fails because the
// fixture has no code for it.
TEST_F(DataRequestUrlTest, UrlsThatCannotBeBuiltGiveNone) {
    struct Case {
        const char* label;
        std::string endPoint;
        std::string operation;
        std::vector<RequestArg> arguments;
        Language language;
    };
    const Case cases[] = {
        {"no endpoint", "", "info.php?", {}, Language::English},
        {"endpoint naming a second argument", "https://game.example/{1}", "info.php?", {}, Language::English},
        {"unclosed item in the endpoint", "https://game.example/{0", "info.php?", {}, Language::English},
        {"missing argument", "https://game.example/{0}", "setRating.php?per={0}", {}, Language::English},
        {"item with a format",
         "https://game.example/{0}",
         "setRating.php?per={0:N2}",
         {0.5},
         Language::English},
        {"stray closing brace", "https://game.example/{0}", "x.php?a=}", {}, Language::English},
        {"language without a catalogue entry", "https://game.example/{0}", "info.php?", {}, Language::Korean},
    };
    for (const Case& c : cases) {
        DataRequest::EndPoint = c.endPoint;
        // Must be set before the request is made, since the constructor copies the language into
        // targetLanguage.
        _language = c.language;
        auto request = std::make_shared<UrlProbeRequest>(c.operation);
        EXPECT_EQ(request->Url(c.arguments), std::nullopt) << c.label;
    }
}

// The source switches back to English after construction, and the request must keep Turkish.
TEST_F(DataRequestUrlTest, TargetLanguageIsTheStoredLanguageAtConstruction) {
    _language = Language::Turkish;
    auto request = std::make_shared<UrlProbeRequest>();
    _language = Language::English;
    EXPECT_EQ(request->targetLanguage, Language::Turkish);
    EXPECT_EQ(request->TypeName(), "UrlProbeRequest");
    EXPECT_EQ(request->LogTag(), "REQUEST/UrlProbeRequest");
}

// Pins what a request does when its caller sets no options. The obj member stays empty because no
// attempt has been made.
TEST_F(DataRequestUrlTest, DefaultsMatchTheProtocol) {
    auto request = std::make_shared<UrlProbeRequest>();
    EXPECT_EQ(request->timeout, 8);
    EXPECT_TRUE(request->showLoader);
    EXPECT_EQ(request->retryCount, 0);
    EXPECT_EQ(request->delay, -1.0f);
    EXPECT_EQ(request->closePopupsAfterFail, CloseBehaviour::CloseAll);
    EXPECT_FALSE(request->obj.has_value());
    EXPECT_FALSE(request->HasEnded());
}

// Encoding works on bytes and writes upper-case hex. "%" is itself encoded, as "g%h" becoming
// "g%25h" shows, so encoding a text twice changes it again.
TEST(QueryEncodingTest, OnlyUnreservedBytesStay) {
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"a+b=c&d?e#f/g%h", "a%2Bb%3Dc%26d%3Fe%23f%2Fg%25h"},
        {"\n\x01\x7f", "%0A%01%7F"},
        {"ÇAĞ", "%C3%87A%C4%9E"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(QueryEncoding::Encode(c.value), c.expected) << c.value;
    // The length is given because a plain C string would end at the zero byte; with 3, all of
    // "a\0b" reaches the encoder.
    EXPECT_EQ(QueryEncoding::Encode(std::string("a\0b", 3)), "a%00b");
}

TEST(EndpointPolicyTest, HttpsAnywhereAndHttpOnlyToLoopback) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://game.example/en/info.php?", true},
        {"HTTPS://game.example:8443/en", true},
        {"http://127.0.0.1:8470/en/info.php?", true},
        {"http://127.255.0.9/en", true},
        {"http://localhost:8470/en", true},
        {"http://LocalHost/en", true},
        {"http://[::1]:8470/en", true},
        {"http://game.example/en", false},
        {"http://10.0.0.1/en", false},
        {"http://127.0.0.1.evil.example/en", false},
        {"http://localhost.evil.example/en", false},
        {"http://127.0.0.1@evil.example/en", false},
        {"https://user@game.example/en", false},
        {"http://[::2]/en", false},
        {"http://127.0.0.256/en", false},
        {"http://127.0.0.1:port/en", false},
        {"ftp://127.0.0.1/en", false},
        {"file:///etc/passwd", false},
        {"https:///en", false},
        {"127.0.0.1:8470/en", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(EndpointPolicy::IsAllowed(c.url), c.allowed) << c.url;
}

}  // namespace
