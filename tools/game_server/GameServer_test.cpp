/*
 * Drives an in-process GameServer over real loopback HTTP and checks its answers, its counters and
 * its access log. Fixture tests share a pattern: the server reads its time from `now`, so a test
 * moves through a round by assigning to it. Faults are added before the requests they should hit
 * and a counted one is used up by them, so the order of calls inside a test matters. Held requests
 * run on threads of their own while the test watches the server's counts through Eventually. The
 * last two tests need no fixture and call Main and FaultRule::Parse directly.
 */
#include "tools/game_server/GameServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

namespace StandIn {
namespace {

using Json = nlohmann::json;

constexpr double kMonday = 1798416000;  // 2026-12-28 00:00 UTC, a cycle start
const std::string kId = "0f8fad5b-d9cb-469f-a165-70867728950e";

// Appends with "&", so the path must already contain its "?"; "/en/info.php?" becomes
// "/en/info.php?&udid=...". Both parameters get the same id because the server refuses a request
// in which they differ.
std::string WithIds(const std::string& path, const std::string& id = kId) {
    return path + "&udid=" + id + "&nudid=" + id;
}

// Polls a condition that another thread makes true; bounded in real time so a fault fails the test
// instead of hanging it.
template <typename Condition>
bool Eventually(Condition condition) {
    // The steady clock is used because it cannot jump when the system time is set, and because the
    // server's own clock stands still in these tests.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested before the time, so one that already holds succeeds without regard
    // to the limit.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::yield();
    }
    return true;
}

// Starts a fresh server with an empty in-memory store for each test, so nothing a test writes or
// queues reaches the next one.
class GameServerTest : public ::testing::Test {
protected:
    void SetUp() override { Start({}); }

    // Overwrites port, database and levels folder, so a caller cannot reach a fixed port or a file
    // by accident.
    void Start(GameServerOptions options) {
        options.port = 0;
        options.database = ":memory:";
        options.levelsFolder = "tools/game_server/testdata/levels";
        server = std::make_unique<GameServer>(options);
        // The lambda reads the member at each call, which is what lets a later assignment to `now`
        // change the server's time while it runs.
        server->SetClock([this] { return now.load(); });
        server->Start();
    }

    httplib::Client Client() {
        httplib::Client client("127.0.0.1", server->Port());
        // Also limits how long a held request can keep its thread if a test ends early: the future
        // made by std::async waits for its thread when it is destroyed.
        client.set_read_timeout(5, 0);
        return client;
    }
    httplib::Result Get(const std::string& target) { return Client().Get(target.c_str()); }

    // Atomic because server threads read it while the test writes it. It is declared before the
    // server and so destroyed after it, which keeps the clock valid until the server is gone.
    std::atomic<double> now{kMonday + 40};
    std::unique_ptr<GameServer> server;
};

TEST_F(GameServerTest, ServesTheRoundOnAFreeLoopbackPort) {
    ASSERT_GT(server->Port(), 0);
    // The "{0}" is literal text in the end point, a place for its user to put the rest of the
    // path.
    EXPECT_EQ(server->EndPoint(), "http://127.0.0.1:" + std::to_string(server->Port()) + "/{0}");
    auto answer = Get(WithIds("/en/info.php?"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
    Json round = Json::parse(answer->body);
    // The id is the number of 120 second rounds up to now: 1798416040 / 120, rounded down, is
    // 14986800. It is sent as a string, not a number.
    EXPECT_EQ(round["gameID"], "14986800");
    // 40 of the 120 seconds have passed, which leaves 80.
    EXPECT_DOUBLE_EQ(round["timeRemaining"].get<double>(), 80);
    // One second past the boundary, so the id goes up by one.
    now = kMonday + 120 + 1;
    EXPECT_EQ(Json::parse(Get(WithIds("/en/info.php?"))->body)["gameID"], "14986801");
}

TEST_F(GameServerTest, RestartsWithItsStore) {
    ASSERT_EQ(Get(WithIds("/en/udidsave.php?nick=Kept"))->status, 200);
    server->Stop();
    // A second Stop on a stopped server has to do nothing.
    server->Stop();
    EXPECT_FALSE(server->Running());
    server->Start();
    // Even the in-memory database outlives Stop, so it belongs to the server object and not to one
    // run of it. The client is made after the restart and therefore asks for the current port.
    EXPECT_EQ(Json::parse(Get(WithIds("/en/getProfile.php?"))->body)["nick"], "Kept");
}

TEST_F(GameServerTest, HttpErrorsCarryStatusAndText) {
    server->Seed(SeedPlayer{"en", "owner", "", 0, 1000, 0});
    // The id that others may see, as opposed to the secret "owner". It is used below to show that
    // knowing it does not allow writing to the player.
    std::string publicId = server->PublicId("en", "owner");
    struct Case {
        std::string method;
        std::string target;
        int status;
        std::string message;
    };
    // Ends at "tid=", so WithIds can add the ids. An empty longestword goes with totalwords=0,
    // which the server accepts further down.
    std::string submit =
        "/en/submit.php?gameid=14986800&xp=1&classicscore=1&totalwords=0&longestword="
        "&longestwordtime=0&levelcheck=1&gamemode=1&cds=&tid=";
    // The two lengths, 5000 and 9000, must give the same answer, so the limit holds well past its
    // edge too. The submit comes last and is otherwise valid; it fails here just because the clock
    // stands at 40 seconds.
    const Case cases[] = {
        {"POST", WithIds("/en/info.php?"), 405, "error: method: only GET is served"},
        {"GET", WithIds("/en/info.php?") + "&x=" + std::string(5000, 'a'), 414,
         "error: target: longer than 4096 bytes"},
        {"GET", WithIds("/en/info.php?") + "&x=" + std::string(9000, 'a'), 414,
         "error: target: longer than 4096 bytes"},
        {"GET", WithIds("/xx/info.php?"), 404, "error: route: unknown language"},
        {"GET", WithIds("/en/other.php?"), 404, "error: route: unknown operation"},
        {"GET", "/en/info.php?&udid=a&nudid=b", 400, "error: nudid: differs from udid"},
        {"GET", WithIds("/en/info.php?") + "&extra=1", 400, "error: extra: not a parameter of info.php"},
        {"GET", WithIds("/en/setRating.php?per=0,5"), 400, "error: per: \",\" is not a decimal point"},
        {"GET", WithIds("/en/setAvatar.php?avatar=3", publicId), 403,
         "error: udid: a public id cannot write"},
        {"GET", WithIds(submit), 409, "error: gameid: outside the round's submission window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.substr(0, 60));
        httplib::Client client = Client();
        auto answer = c.method == "GET" ? client.Get(c.target.c_str())
                                        : client.Post(c.target.c_str(), "", "text/plain");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->body, c.message);
        EXPECT_EQ(answer->get_header_value("Content-Type"), "text/plain");
    }
    // The same submit passes at 100 seconds, which shows that the refusal above concerned time
    // alone. Sent again it meets the stored row and is refused with 409 and a different text.
    now = kMonday + 100;
    EXPECT_EQ(Get(WithIds(submit))->status, 200);
    auto twice = Get(WithIds(submit));
    EXPECT_EQ(twice->status, 409);
    EXPECT_EQ(twice->body, "error: gameid: already submitted");
}

TEST_F(GameServerTest, CountedFaultAnswers500ThenTheRound) {
    // The text is operation, kind and count. Parse gives an optional, which may be dereferenced
    // here because the text is known to be valid.
    server->AddFault(*FaultRule::Parse("info.php:500:1"));
    auto first = Get(WithIds("/en/info.php?"));
    EXPECT_EQ(first->status, 500);
    EXPECT_EQ(first->body, "error: route: injected fault");
    EXPECT_EQ(Get(WithIds("/en/info.php?"))->status, 200);

    // A rule names its operation, or every one with "*"; the first that matches applies.
    server->AddFault(*FaultRule::Parse("stat.php:500:2"));
    server->AddFault(*FaultRule::Parse("*:malformed:1"));
    // The stat.php rule comes first but does not match, so the "*" rule applies and is used up.
    // The following stat.php calls then meet their own two 500s and after that a normal answer.
    EXPECT_EQ(Get(WithIds("/en/info.php?"))->body.substr(0, 6), "<html>");
    EXPECT_EQ(Get(WithIds("/en/stat.php?"))->status, 500);
    EXPECT_EQ(Get(WithIds("/en/stat.php?"))->status, 500);
    EXPECT_EQ(Get(WithIds("/en/stat.php?"))->body, "1");
    // A rule without a count does not run out; it lasts until ClearFaults.
    server->AddFault(*FaultRule::Parse("*:500"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Get(WithIds("/en/getProfile.php?"))->status, 500);
    server->ClearFaults();
    EXPECT_EQ(Get(WithIds("/en/getProfile.php?"))->status, 200);
}

TEST_F(GameServerTest, EachFaultKindDamagesTheAnswerAsNamed) {
    auto reference = Get(WithIds("/en/info.php?"));
    ASSERT_EQ(reference->status, 200);
    // With the clock at rest info.php gives the same body each time, so this copy is the measure
    // for the damaged ones.
    const std::string body = reference->body;

    server->AddFault(*FaultRule::Parse("info.php:truncated:1"));
    auto truncated = Get(WithIds("/en/info.php?"));
    ASSERT_TRUE(truncated);
    EXPECT_EQ(truncated->status, 200);
    // Integer division drops the odd byte: a body of 101 bytes would be cut to 50. Content-Length
    // gives the reduced size, so the HTTP layer sees a complete answer and just the JSON is
    // broken.
    EXPECT_EQ(truncated->body, body.substr(0, body.size() / 2));
    EXPECT_EQ(truncated->get_header_value("Content-Length"), std::to_string(body.size() / 2));

    // "short" promises the whole body and closes after half: the client sees a broken transfer.
    server->AddFault(*FaultRule::Parse("info.php:short:1"));
    auto cut = Get(WithIds("/en/info.php?"));
    // The result is empty rather than an answer with half a body, because fewer bytes arrived than
    // Content-Length promised.
    EXPECT_FALSE(cut);

    struct Malformed {
        std::string target;
        std::string body;
        std::string contentType;
    };
    // Operations that answer in plain text get text of a wrong form instead of the HTML page sent
    // for JSON operations, so the client's text parser is what meets the damage.
    const Malformed malformed[] = {
        {"/en/stat.php?", "abc", "text/plain"},
        {"/en/syncAchievements.php?ach=1&stats=2", "4|5,", "text/plain"},
    };
    for (const Malformed& m : malformed) {
        server->AddFault(*FaultRule::Parse("*:malformed:1"));
        auto answer = Get(WithIds(m.target));
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->body, m.body);
        EXPECT_EQ(answer->get_header_value("Content-Type"), m.contentType);
    }
    server->AddFault(*FaultRule::Parse("getProfile.php:malformed:1"));
    auto html = Get(WithIds("/en/getProfile.php?"));
    EXPECT_EQ(html->get_header_value("Content-Type"), "text/html");
    EXPECT_TRUE(Json::parse(html->body, nullptr, false).is_discarded());

    // This kind leaves the JSON readable and swaps the types of its values, such as gameID from
    // string to number. A parser accepts it, and only a check of the fields notices.
    server->AddFault(*FaultRule::Parse("info.php:malformed=types:1"));
    Json mistyped = Json::parse(Get(WithIds("/en/info.php?"))->body);
    EXPECT_TRUE(mistyped["gameID"].is_number());
    EXPECT_TRUE(mistyped["board"].is_number());
    EXPECT_TRUE(mistyped["words"].is_string());
    EXPECT_TRUE(mistyped["timeRemaining"].is_string());

    server->AddFault(*FaultRule::Parse("info.php:slow=0.02:1"));
    auto slow = Get(WithIds("/en/info.php?"));
    EXPECT_EQ(slow->body, body);
    // The delay is read from the server's own log, and just as a lower bound, so a busy machine
    // cannot make the check fail.
    EXPECT_GE(server->AccessLog().back().durationSeconds, 0.02);
}

TEST_F(GameServerTest, EveryOperationMeetsEveryAnswerFault) {
    // Far enough into the round for the submit in the list to be accepted.
    now = kMonday + 100;
    const std::string operations[] = {
        "/en/info.php?",
        "/en/stat.php?",
        "/en/getProfile.php?",
        "/en/submit.php?gameid=14986800&xp=1&classicscore=1&totalwords=0&longestword=&longestwordtime=0"
        "&levelcheck=1&gamemode=1&cds=&tid=",
        "/en/resultv2.php?gameid=14986800&gamemode=1",
        "/en/high.php?gamemode=0&timeframe=0",
        "/en/setRating.php?per=0.5",
        "/en/setAvatar.php?avatar=2",
        "/en/udidsave.php?nick=Sweep",
        "/en/getudid.php?nick=Nobody",
        "/en/syncAchievements.php?ach=1&stats=2",
    };
    for (const std::string& target : operations) {
        SCOPED_TRACE(target);
        // Cuts the name out between "/en/" and "?": in "/en/info.php?" the mark is at 12, so 12 -
        // 4 = 8 characters from position 4 give "info.php".
        std::string operation = target.substr(4, target.find('?') - 4);
        bool text = operation == "stat.php" || operation == "syncAchievements.php";

        // The order matters: the 500 and the malformed answer come before the operation runs, so
        // submit.php is still unused when the truncated fault lets it through.
        server->AddFault(*FaultRule::Parse(operation + ":500:1"));
        EXPECT_EQ(Get(WithIds(target))->status, 500);
        server->AddFault(*FaultRule::Parse(operation + ":malformed:1"));
        auto malformed = Get(WithIds(target));
        EXPECT_EQ(malformed->status, 200);
        EXPECT_EQ(malformed->get_header_value("Content-Type"), text ? "text/plain" : "text/html");
        EXPECT_TRUE(Json::parse(malformed->body, nullptr, false).is_discarded());

        // The operation runs once, under the first answer fault that lets it.
        server->AddFault(*FaultRule::Parse(operation + ":truncated:1"));
        auto truncated = Get(WithIds(target));
        EXPECT_EQ(truncated->status, 200);
        auto whole = Get(WithIds(target));
        if (operation == "submit.php") {
            // The truncated answer had already stored the submission, so the plain call is
            // refused. The rest of the loop needs a repeatable 200, which submit.php can no longer
            // give.
            EXPECT_EQ(whole->body, "error: gameid: already submitted");
            continue;
        }
        ASSERT_EQ(whole->status, 200) << whole->body;
        if (operation != "setRating.php") {  // the first call changed the rating, the second reports none
            EXPECT_EQ(truncated->body, whole->body.substr(0, whole->body.size() / 2));
        }
        server->AddFault(*FaultRule::Parse(operation + ":short:1"));
        EXPECT_FALSE(Get(WithIds(target)));
        if (!text) {
            server->AddFault(*FaultRule::Parse(operation + ":malformed=types:1"));
            Json mistyped = Json::parse(Get(WithIds(target))->body, nullptr, false);
            ASSERT_TRUE(mistyped.is_object());
            // The keys come from the undamaged answer, so a field that went missing fails as well:
            // reading it from the damaged object gives null, which differs in type from a real
            // value.
            Json reference = Json::parse(whole->body);
            for (const auto& [key, value] : reference.items())
                EXPECT_NE(mistyped[key].type(), value.type()) << key;
        }
    }
}

TEST_F(GameServerTest, FaultsBeforeTheOperationChangeNothing) {
    // A 500 or a proxy page means the operation never ran; a damaged answer means it ran.
    now = kMonday + 100;
    // Both rules name the same operation and have a count of one. The first request uses up the
    // 500 and the second meets the malformed page, so neither avatar 5 nor 6 is stored.
    server->AddFault(*FaultRule::Parse("setAvatar.php:500:1"));
    server->AddFault(*FaultRule::Parse("setAvatar.php:malformed:1"));
    Get(WithIds("/en/setAvatar.php?avatar=5"));
    Get(WithIds("/en/setAvatar.php?avatar=6"));
    EXPECT_EQ(Json::parse(Get(WithIds("/en/getProfile.php?"))->body)["avatar"], 0);
    server->AddFault(*FaultRule::Parse("setAvatar.php:truncated:1"));
    Get(WithIds("/en/setAvatar.php?avatar=7"));
    // The client saw a cut answer, yet the change was made. A client that repeats such a call must
    // expect that its first try already counted.
    EXPECT_EQ(Json::parse(Get(WithIds("/en/getProfile.php?"))->body)["avatar"], 7);
}

TEST_F(GameServerTest, FaultRateIsSeededAndRepeatable) {
    // Returns one character for each of 24 requests, x for a 500 and a dot for anything else.
    // Setting the rate again restarts the sequence from the seed, otherwise the second pattern
    // would carry on where the first ended.
    auto pattern = [&](double rate, std::uint64_t seed) {
        server->SetFaultRate(rate, seed);
        std::string seen;
        for (int i = 0; i < 24; ++i) seen += Get(WithIds("/en/stat.php?"))->status == 500 ? 'x' : '.';
        return seen;
    };
    std::string first = pattern(0.5, 7);
    EXPECT_EQ(pattern(0.5, 7), first);
    // At a rate of one half both outcomes must occur, so a generator stuck on one side is noticed.
    EXPECT_NE(first.find('x'), std::string::npos);
    EXPECT_NE(first.find('.'), std::string::npos);
    // At the ends of the range the draw no longer matters: 1 fails each request and 0 none.
    EXPECT_EQ(pattern(1, 3), std::string(24, 'x'));
    EXPECT_EQ(pattern(0, 3), std::string(24, '.'));
}

TEST_F(GameServerTest, HeldRequestsWaitForTheTest) {
    server->AddFault(*FaultRule::Parse("info.php:hold:2"));
    // The call blocks until the release, so it needs a thread of its own; made on the test's
    // thread it would keep ReleaseHeld from being reached.
    auto first = std::async(std::launch::async, [&] { return Get(WithIds("/en/info.php?")); });
    auto second = std::async(std::launch::async, [&] { return Get(WithIds("/en/info.php?")); });
    // Both requests must be held before the clock moves and the release is given, or a late one
    // would still be waiting after it.
    ASSERT_TRUE(Eventually([&] { return server->HeldCount() == 2; }));
    // A held request stays active, and its arrival is counted when it comes in, not when it is
    // answered.
    EXPECT_EQ(server->ActiveCount(), 2);
    EXPECT_EQ(server->RequestCount("info.php"), 2);
    // Answers are made when released, on the clock of that moment.
    now = kMonday + 60;
    server->ReleaseHeld();
    auto answer = first.get();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    // 120 - 60 = 60. An answer prepared on arrival, at 40 seconds, would say 80.
    EXPECT_DOUBLE_EQ(Json::parse(answer->body)["timeRemaining"].get<double>(), 60);
    EXPECT_EQ(second.get()->status, 200);
    // The client can have its answer slightly before the server lowers its counts, so they are
    // polled and not read once.
    EXPECT_TRUE(Eventually([&] { return server->HeldCount() == 0 && server->ActiveCount() == 0; }));
}

TEST_F(GameServerTest, AHeldRequestEndsWhenItsClientGoesAway) {
    server->AddFault(*FaultRule::Parse("info.php:hold:1"));
    auto gone = std::async(std::launch::async, [&] {
        httplib::Client client("127.0.0.1", server->Port());
        // 100000 microseconds, a tenth of a second. The client gives up by itself, as nothing
        // releases the hold.
        client.set_read_timeout(0, 100000);
        return client.Get(WithIds("/en/info.php?").c_str());
    });
    EXPECT_FALSE(gone.get());
    ASSERT_TRUE(Eventually([&] { return server->HeldCount() == 0 && server->ActiveCount() == 0; }));
    // Logged with a status no client receives, since the connection is gone. The entry is read
    // after the active count has dropped to zero, so the request has ended by then.
    EXPECT_EQ(server->AccessLog().back().status, 499);
}

TEST(GameServerHoldTest, TheHoldLimitAnswersAndStopEndsHolds) {
    GameServerOptions options;
    options.port = 0;
    options.levelsFolder = "tools/game_server/testdata/levels";
    // Without a release the hold ends by itself after 0.05 seconds and the request gets its normal
    // answer, not an error.
    options.holdLimitSeconds = 0.05;
    GameServer limited(options);
    limited.Start();
    limited.AddFault(*FaultRule::Parse("stat.php:hold"));
    httplib::Client client("127.0.0.1", limited.Port());
    auto answer = client.Get(WithIds("/en/stat.php?").c_str());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "1");

    // Long enough that the limit cannot be what ends the second hold; it has to be Stop.
    options.holdLimitSeconds = 60;
    GameServer stopping(options);
    stopping.Start();
    stopping.AddFault(*FaultRule::Parse("stat.php:hold"));
    auto pending = std::async(std::launch::async, [&] {
        httplib::Client other("127.0.0.1", stopping.Port());
        return other.Get(WithIds("/en/stat.php?").c_str());
    });
    // Stop must find the request already held. Called earlier it could close the server before the
    // request arrives, and the client would get no answer at all.
    ASSERT_TRUE(Eventually([&] { return stopping.HeldCount() == 1; }));
    stopping.Stop();
    auto stopped = pending.get();
    ASSERT_TRUE(stopped);
    // Stop answers the held request before it closes, so the client sees a 503 and not a broken
    // connection.
    EXPECT_EQ(stopped->status, 503);
    EXPECT_FALSE(stopping.Running());
}

TEST_F(GameServerTest, ArrivalsKeepOperationAndServerTime) {
    now = kMonday + 1;
    Get(WithIds("/en/info.php?"));
    now = kMonday + 4;
    Get(WithIds("/de/stat.php?"));
    now = kMonday + 11.5;
    Get(WithIds("/en/info.php?"));
    Get("/en/info.php?&udid=a&nudid=b");  // refused before it reached the operation: not an arrival
    Get(WithIds("/en/nothing.php?"));     // no operation: not counted
    // Times are those of the server's clock in order of arrival, with the stat.php call at 4
    // seconds left out. The wait between two calls can so be checked exactly, here 10.5 seconds.
    EXPECT_EQ(server->ArrivalTimes("info.php"), (std::vector<double>{kMonday + 1, kMonday + 11.5}));
    EXPECT_EQ(server->RequestCount("stat.php"), 1);
    EXPECT_EQ(server->Arrivals()[1].language, "de");
    server->ClearArrivals();
    EXPECT_EQ(server->RequestCount("info.php"), 0);
}

TEST_F(GameServerTest, AccessLogMasksIds) {
    std::vector<std::string> lines;
    std::mutex linesMutex;
    server->SetAccessLogSink([&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    });
    server->AddLegacyNickname("en", "Old", "9d6a0a54-9c1e-4d7e-8f77-111111111111");
    Get(WithIds("/en/getudid.php?nick=Old"));
    Get(WithIds("/en/udidsave.php?nick=Bob"));
    // The ids differ, so the request is refused with 400; the log must hide them there too.
    Get("/en/info.php?&udid=abc&nudid=abd");
    std::vector<AccessLogEntry> log = server->AccessLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].operation, "getudid.php");
    EXPECT_EQ(log[0].language, "en");
    EXPECT_EQ(log[0].status, 200);
    EXPECT_EQ(log[0].maskedTarget, "/en/getudid.php?nick=Old&udid=***&nudid=***");
    EXPECT_EQ(log[2].status, 400);
    // The entries in `log` are a copy, but `lines` is shared with the sink and is read under its
    // lock.
    std::lock_guard lock(linesMutex);
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(kId), std::string::npos) << line;
        EXPECT_EQ(line.find("abc"), std::string::npos) << line;
    }
    // Operation, language and status open the line: 12 + 1 + 2 + 1 + 3 = 19 characters.
    EXPECT_EQ(lines[1].substr(0, 19), "udidsave.php en 200");
}

TEST_F(GameServerTest, SeedDataRoundTripsVerbatim) {
    // Contains a quote and a closing bracket, which would break out of an SQL statement put
    // together from text. It has to be stored and returned as plain data.
    const std::string nick = "x'); DROP TABLE players;--";
    server->Seed(SeedPlayer{"en", "seeded", nick, 350, 1012.5, 4});
    Json profile = Json::parse(Get(WithIds("/en/getProfile.php?", "seeded"))->body);
    EXPECT_EQ(profile["nick"], nick);
    EXPECT_EQ(profile["level"], 3);
    EXPECT_EQ(profile["xp"], 350);
    // The rating comes back as a string with two decimals, so 1012.5 is sent as 1012.50.
    EXPECT_EQ(profile["rating"], "1012.50");
    EXPECT_EQ(profile["avatar"], 4);

    // A lone 0xC3 starts a two-byte UTF-8 character that is not completed, so the nickname is an
    // invalid argument. The next line fails for another reason, a name already taken, and has
    // another exception type.
    EXPECT_THROW(server->Seed(SeedPlayer{"en", "other", "\xC3", 0, 1000, 0}), std::invalid_argument);
    EXPECT_THROW(server->Seed(SeedPlayer{"en", "other", nick, 0, 1000, 0}), std::runtime_error);

    SeedSubmission submission;
    submission.udid = "seeded";
    submission.gameId = 14986800;
    submission.classicScore = 25;
    submission.serverSeconds = kMonday + 95;
    server->Seed(submission);
    Json results = Json::parse(Get(WithIds("/en/resultv2.php?gameid=14986800&gamemode=1"))->body);
    ASSERT_EQ(results["results"].size(), 1u);
    EXPECT_EQ(results["results"][0]["nick"], nick);
    // The row carries the public id; the secret one would let a reader of the results write as
    // that player.
    EXPECT_EQ(results["results"][0]["udid"], server->PublicId("en", "seeded"));
    EXPECT_EQ(results["results"][0]["classicScore"], 25);
}

TEST_F(GameServerTest, LegacyFileIsCheckedWhole) {
    auto folder = std::filesystem::temp_directory_path() / ("game_server_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Returns the path so that it can be used directly in a call. The stream is a temporary,
    // closed at the end of its statement, so the text is on disk before the loader opens the file.
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder / name) << text;
        return (folder / name).string();
    };
    server->LoadLegacyFile(
        write("good.json", R"([{"language": "en", "nick": "Old Bob", "udid": "old-id"}])"));
    // The nickname has a space, sent as %20, so it has to be decoded before the lookup.
    EXPECT_EQ(Json::parse(Get(WithIds("/en/getudid.php?nick=Old%20Bob"))->body),
              (Json{{"status", true}, {"udid", "old-id"}}));
    // The list is valid JSON, but its entry has a number for the nickname and no udid. The two
    // lines below cover a file that is not JSON and one that does not exist; the three give the
    // same exception type.
    EXPECT_THROW(server->LoadLegacyFile(write("bad.json", R"([{"language": "en", "nick": 5}])")),
                 std::runtime_error);
    EXPECT_THROW(server->LoadLegacyFile(write("text.json", "nick,udid")), std::runtime_error);
    EXPECT_THROW(server->LoadLegacyFile((folder / "missing.json").string()), std::runtime_error);
    std::filesystem::remove_all(folder);
}

TEST(GameServerProgramTest, CommandLine) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string outStart;
        std::string errStart;
    };
    // Exit status 2 stands for a command line that cannot be used, 1 for a failed start and 0 for
    // success. Some values lie just outside the range, such as 120 for a lookahead that ends at
    // 119. A decimal comma is refused rather than read as 1.
    const Case cases[] = {
        {{"--help"}, 0, "usage: game_server", ""},
        {{"--bogus", "1"}, 2, "", "game_server: unknown option --bogus"},
        {{"--port"}, 2, "", "game_server: --port needs a value"},
        {{"--port", "70000"}, 2, "", "game_server: --port needs 0..65535"},
        {{"--fault", "info.php:boom"}, 2, "", "game_server: --fault info.php:boom: unknown kind"},
        {{"--fault", "nothing.php:500"}, 2, "", "game_server: --fault nothing.php:500: unknown operation"},
        {{"--fault-rate", "1,5"}, 2, "", "game_server: --fault-rate needs 0..1"},
        {{"--lookahead", "120"}, 2, "", "game_server: --lookahead needs seconds 0..119"},
        {{"--port", "0", "--db", ":memory:", "--levels", "no/such/folder"},
         1,
         "",
         "game_server: no/such/folder"},
        {{"--port", "0", "--db", ":memory:", "--levels", "tools/game_server/testdata/levels", "--fault",
          "info.php:500:1"},
         0,
         "game_server listening on http://127.0.0.1:",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        // The first argument is the program's name, as in a real main. The other pointers lead
        // into the strings of the case, which outlive the call.
        std::vector<const char*> argv = {"game_server"};
        for (const std::string& arg : c.args) argv.push_back(arg.c_str());
        std::ostringstream out, err;
        int status =
            GameServer::Main(static_cast<int>(argv.size()), argv.data(), out, err, [] { return true; });
        EXPECT_EQ(status, c.status);
        // Compares just the beginning, because the port in the listening line differs from run to
        // run. An empty expected text matches any output and so checks nothing.
        EXPECT_EQ(out.str().substr(0, c.outStart.size()), c.outStart);
        EXPECT_EQ(err.str().substr(0, c.errStart.size()), c.errStart) << err.str();
    }
}

TEST(GameServerProgramTest, FaultRuleTexts) {
    struct Case {
        std::string text;
        bool ok;
        FaultKind kind;
        std::optional<int> remaining;
    };
    // No count means no limit, kept as nullopt, while a count of 0 is refused since such a rule
    // could not apply. In the rows marked false the kind and the count are fillers that are not
    // compared.
    const Case cases[] = {
        {"info.php:hold", true, FaultKind::Hold, std::nullopt},
        {"*:500:3", true, FaultKind::Status500, 3},
        {"stat.php:truncated", true, FaultKind::Truncated, std::nullopt},
        {"stat.php:short:1", true, FaultKind::Short, 1},
        {"high.php:malformed", true, FaultKind::Malformed, std::nullopt},
        {"high.php:malformed=types", true, FaultKind::MalformedTypes, std::nullopt},
        {"info.php:slow=1.5", true, FaultKind::Slow, std::nullopt},
        {"info.php:slow=1,5", false, FaultKind::Slow, std::nullopt},
        {"info.php:500:0", false, FaultKind::Status500, std::nullopt},
        {"info.php:500:x", false, FaultKind::Status500, std::nullopt},
        {"info.php", false, FaultKind::Status500, std::nullopt},
        {"info.php:500:1:2", false, FaultKind::Status500, std::nullopt},
        {":500", false, FaultKind::Status500, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto rule = FaultRule::Parse(c.text, &error);
        ASSERT_EQ(rule.has_value(), c.ok) << error;
        if (!rule) {
            // A refused text must come with a reason, which Main prints after the option's name.
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(rule->kind, c.kind);
        EXPECT_EQ(rule->remaining, c.remaining);
    }
    // The delay has no column in the table, so it is checked here, with a fraction to show that it
    // is not cut to whole seconds.
    EXPECT_DOUBLE_EQ(FaultRule::Parse("info.php:slow=1.5")->slowSeconds, 1.5);
}

}  // namespace
}  // namespace StandIn
