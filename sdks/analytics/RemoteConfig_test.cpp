/*
 * Runs fetches of the remote configuration from files and from a loopback HTTP server, and checks
 * the outcome, the active set, the fetch time and the logged warning. A test names a source, calls
 * Fetch, which empties _result and starts a fetch, and then steps frames until the completion has
 * put a status into _result. TestControl::Reset plays the part of a restart: the source setting
 * and waiting completions go, while the set stored on disk is loaded again. Tests of failing
 * sources first activate a good set, so they can show that a failure leaves it in place.
 */
#include "sdks/analytics/RemoteConfig.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <iostream>
#include <optional>
#include <thread>

#include "runtime/Exception.h"
#include "sdks/analytics/StandInTest.h"

namespace Sdks::Analytics {
namespace {

using Values = RemoteConfig::Values;

class RemoteConfigTest : public StandInTest {
protected:
    // Empties _result first, so that a wait which follows cannot end on the outcome of an earlier
    // fetch. The completion captures the fixture, which must therefore outlive it.
    void Fetch() {
        _result.reset();
        RemoteConfig::FetchAndActivate([this](FetchStatus status) { _result = status; });
    }
    // Returns when the completion has run or the time is used up, without reporting which. A fetch
    // that did not finish shows as an empty _result in the caller's next check.
    void RunToEnd(double seconds = 2.0) {
        RunUntil([this] { return _result.has_value(); }, seconds);
    }
    // Writes to one fixed name, so a second call replaces the text behind a source that is already
    // set.
    std::string SourceFile(const std::string& text) {
        const auto path = _folder / "source.json";
        WriteFile(path, text);
        return path.string();
    }

    // Empty means that no completion has run since the last Fetch, which is different from a
    // completion that reported Failure.
    std::optional<FetchStatus> _result;
};

TEST_F(RemoteConfigTest, FileFetchActivatesAfterTheLatency) {
    // One member for each way a value becomes text: the string loses its quotes and the others are
    // written as compact JSON, so [1, "a"] loses its space.
    RemoteConfig::SetSource(
        SourceFile(R"({"endpoint":"http://x/{0}","n":5,"list":[1, "a"],"flag":true,"o":{"k":null}})"));
    Fetch();
    EXPECT_FALSE(_result);  // never inside the call
    // Twelve frames of 1/64 s stop just short of the latency; a thirteenth would reach 0.203 s.
    Frames(12);             // 0.1875 s
    EXPECT_FALSE(_result) << "completed before the 0.2 s latency";
    RunToEnd();
    ASSERT_EQ(_result, FetchStatus::Success);
    EXPECT_EQ(RemoteConfig::LastFetchStatus(), FetchStatus::Success);
    EXPECT_EQ(RemoteConfig::AllValues(), (Values{{"endpoint", "http://x/{0}"},
                                                 {"n", "5"},
                                                 {"list", "[1,\"a\"]"},
                                                 {"flag", "true"},
                                                 {"o", "{\"k\":null}"}}));
    EXPECT_EQ(RemoteConfig::GetValue("n"), "5");
    EXPECT_EQ(RemoteConfig::GetValue("absent"), "");
    EXPECT_EQ(RemoteConfig::LastFetchTime(),
              System::DateTime(2026, 3, 4, 5, 6, 7, System::DateTimeKind::Utc));
}

TEST_F(RemoteConfigTest, ActiveSetAndFetchTimeSurviveARestart) {
    RemoteConfig::SetSource(SourceFile(R"({"b":"2","a":"1"})"));
    Fetch();
    RunToEnd();
    ASSERT_EQ(_result, FetchStatus::Success);
    // Moves the date so that a fetch time taken anew at the restart would read 10:06:07 instead of
    // the stored 05:06:07.
    _date.Advance(System::TimeSpan::FromHours(5));
    TestControl::Reset();
    // With the source gone, the values checked next can only come from the stored set. Its keys
    // are b before a, so sorting them on the way to disk or back would show.
    EXPECT_EQ(RemoteConfig::Source(), std::nullopt);
    EXPECT_EQ(RemoteConfig::AllValues(), (Values{{"b", "2"}, {"a", "1"}}));
    EXPECT_EQ(RemoteConfig::LastFetchTime(),
              System::DateTime(2026, 3, 4, 5, 6, 7, System::DateTimeKind::Utc));
    // A new successful fetch replaces the whole set: a key the source dropped reads "".
    RemoteConfig::SetSource(SourceFile(R"({"a":"3"})"));
    Fetch();
    RunToEnd();
    EXPECT_EQ(RemoteConfig::AllValues(), (Values{{"a", "3"}}));
    EXPECT_EQ(RemoteConfig::GetValue("b"), "");
}

TEST_F(RemoteConfigTest, UnreadableSourceFailsOnceAndKeepsTheActiveSet) {
    RemoteConfig::SetSource(SourceFile(R"({"kept":"yes"})"));
    Fetch();
    RunToEnd();
    ASSERT_EQ(_result, FetchStatus::Success);
    // The texts fail at different stages. "too deep" is balanced JSON, but its brace and 300
    // brackets make 301 levels, so the depth count refuses it before parsing. The arrays and
    // strings parse, then fail for not being an object.
    const struct {
        const char* label;
        std::string text;
        const char* reason;
    } cases[] = {
        {"malformed", "{\"a\":", "not valid JSON"},
        {"array", "[1,2]", "not a JSON object"},
        {"string", "\"text\"", "not a JSON object"},
        {"too deep", "{\"a\":" + std::string(300, '[') + std::string(300, ']') + "}", "deeper than 256"},
        {"invalid UTF-8", "{\"a\":\"\xff\"}", "not valid JSON"},
        {"empty", "", "not valid JSON"}};
    for (const auto& c : cases) {
        // The count below is for this row alone, so warnings of the row before have to go.
        _console.Clear();
        RemoteConfig::SetSource(SourceFile(c.text));
        Fetch();
        RunToEnd();
        EXPECT_EQ(_result, FetchStatus::Failure) << c.label;
        EXPECT_EQ(RemoteConfig::AllValues(), (Values{{"kept", "yes"}})) << c.label;
        // Must be fatal, because the next line indexes the first warning.
        ASSERT_EQ(_console.WarningLines().size(), 1u) << c.label;
        EXPECT_NE(_console.WarningLines()[0].find(c.reason), std::string::npos) << _console.WarningLines()[0];
    }
    RemoteConfig::SetSource((_folder / "missing.json").string());
    Fetch();
    RunToEnd();
    EXPECT_EQ(_result, FetchStatus::Failure);
    EXPECT_EQ(RemoteConfig::GetValue("kept"), "yes");
}

// A file source that exists in some form but cannot be read: the fetch still completes, as failed, with
// one warning that names the path and why. Root reads a file whatever its mode, so the row that relies
// on the mode is left out then; a path through a regular file fails to open for anyone.
TEST_F(RemoteConfigTest, AFileSourceThatCannotBeReadCompletesTheFetchAsFailed) {
    RemoteConfig::SetSource(SourceFile(R"({"kept":"yes"})"));
    Fetch();
    RunToEnd();
    ASSERT_EQ(_result, FetchStatus::Success);
    // Each row needs its own obstacle on disk. Appending inner.json to the path of a regular file
    // makes the system treat that file as a folder, which gives "Not a directory".
    const std::filesystem::path folder = _folder / "a folder.json";
    std::filesystem::create_directories(folder);
    const std::filesystem::path regular = _folder / "regular.json";
    WriteFile(regular, R"({"a":"1"})");
    const std::filesystem::path locked = _folder / "locked.json";
    WriteFile(locked, R"({"a":"1"})");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const struct {
        const char* label;
        std::filesystem::path path;
        const char* reason;
        // True for a row whose failure depends on the permission bits.
        bool modeBound;
    } cases[] = {
        {"folder", folder, "a folder, not a file", false},
        {"through a file", regular / "inner.json", "cannot open the file: Not a directory", false},
        {"missing", _folder / "missing.json", "cannot open the file: No such file or directory", false},
        {"no permission", locked, "cannot open the file: Permission denied", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.modeBound && ::geteuid() == 0) {
            std::cout << "[ NOTE     ] row '" << c.label
                      << "' left out: running as root, which reads a file of mode 000\n";
            continue;
        }
        _console.Clear();
        RemoteConfig::SetSource(c.path.string());
        Fetch();
        RunToEnd();
        EXPECT_EQ(_result, FetchStatus::Failure);
        EXPECT_EQ(RemoteConfig::LastFetchStatus(), FetchStatus::Failure);
        EXPECT_EQ(RemoteConfig::AllValues(), (Values{{"kept", "yes"}}));
        EXPECT_TRUE(_console.ErrorLines().empty());
        ASSERT_EQ(_console.WarningLines().size(), 1u);
        // Compares the whole line, so the path and the system's own error wording must both match.
        EXPECT_EQ(_console.WarningLines()[0],
                  "Remote config source " + c.path.string() + " could not be read: " + c.reason);
    }
}

TEST_F(RemoteConfigTest, ChosenOutcomesApplyToTheNextFetchOnly) {
    RemoteConfig::SetSource(SourceFile(R"({"a":"1"})"));
    // An empty expected value stands for a completion that does not run at all; that row uses up
    // the full 30 s of waiting.
    const struct {
        TestControl::NextFetch next;
        std::optional<FetchStatus> expected;
    } cases[] = {{TestControl::NextFetch::Failure, FetchStatus::Failure},
                 {TestControl::NextFetch::Pending, FetchStatus::Pending},
                 {TestControl::NextFetch::NeverCompletes, std::nullopt}};
    for (const auto& c : cases) {
        TestControl::SetNextFetch(c.next);
        Fetch();
        RunUntil([this] { return _result.has_value(); }, 30.0, 0.25f);
        EXPECT_EQ(_result, c.expected);
        // The source is readable here, so an empty set shows that a forced outcome does not
        // activate it.
        EXPECT_TRUE(RemoteConfig::AllValues().empty());
        Fetch();  // back to the source
        RunToEnd();
        EXPECT_EQ(_result, FetchStatus::Success);
        TestControl::Reset();
        Engine::Application::SetDataFolder(_folder.string());
        // The next row needs an empty active set. The stored file must be deleted before the
        // second Reset, which would otherwise load "a" again. Reset also clears the source, hence
        // the new SetSource.
        std::filesystem::remove(AnalyticsPath("remote_active.json"));
        TestControl::Reset();
        RemoteConfig::SetSource((_folder / "source.json").string());
    }
}

TEST_F(RemoteConfigTest, LatencyIsChosenAndWithoutSourceTheFetchFails) {
    TestControl::SetLatency(3.0);
    Fetch();
    // Stops 0.1 s before the chosen latency. RunToEnd then carries on with the same fetch, which
    // fails because neither a source nor the default file exists yet.
    RunUntil([this] { return _result.has_value(); }, 2.9, 0.1f);
    EXPECT_FALSE(_result);
    RunToEnd();
    EXPECT_EQ(_result, FetchStatus::Failure);
    // The default source, once it exists.
    WriteFile(AnalyticsPath("remote_config.json"), R"({"from":"default"})");
    // Even with no latency the completion waits for the next frame and does not run inside the
    // call.
    TestControl::SetLatency(0.0);
    Fetch();
    EXPECT_FALSE(_result);
    Frames(1);
    EXPECT_EQ(_result, FetchStatus::Success);
    EXPECT_EQ(RemoteConfig::GetValue("from"), "default");
    EXPECT_THROW(TestControl::SetLatency(-1.0), System::ArgumentOutOfRangeException);
}

TEST_F(RemoteConfigTest, ARestartDropsCompletionsStillPending) {
    RemoteConfig::SetSource(SourceFile(R"({"a":"1"})"));
    Fetch();
    EXPECT_EQ(TestControl::PendingCompletions(), 1);
    TestControl::Reset();
    EXPECT_EQ(TestControl::PendingCompletions(), 0);
    // Thirty frames are about 0.47 s, well past the 0.2 s latency, so a completion that survived
    // the restart would have run by now.
    Frames(30);
    EXPECT_FALSE(_result);
    EXPECT_TRUE(RemoteConfig::AllValues().empty());
    EXPECT_EQ(RemoteConfig::LastFetchStatus(), FetchStatus::NoFetchYet);
}

TEST_F(RemoteConfigTest, FailingFetchTimeReadThrows) {
    // The epoch stands for "no fetch yet", while a failed read throws, so callers can tell the two
    // apart.
    EXPECT_EQ(RemoteConfig::LastFetchTime(), System::DateTime::UnixEpoch);
    TestControl::SetFetchTimeReadFails(true);
    EXPECT_THROW(RemoteConfig::LastFetchTime(), System::InvalidOperationException);
    TestControl::SetFetchTimeReadFails(false);
    EXPECT_NO_THROW(RemoteConfig::LastFetchTime());
}

TEST_F(RemoteConfigTest, SettingsCompleteLaterAndRefuseNegativeValues) {
    bool done = false;
    RemoteConfig::SetSettings({60000, 0}, [&done] { done = true; });
    EXPECT_FALSE(done);
    // One frame of 1/64 s is enough, so this completion does not wait out the 0.2 s that a fetch
    // takes.
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(RemoteConfig::Settings(), (RemoteConfigSettings{60000, 0}));
    EXPECT_THROW(RemoteConfig::SetSettings({-1, 0}, {}), System::ArgumentOutOfRangeException);
    EXPECT_THROW(RemoteConfig::SetSettings({1, -1}, {}), System::ArgumentOutOfRangeException);
    // The second refused call had a valid time-out of 1, so this also shows that settings are not
    // applied in part.
    EXPECT_EQ(RemoteConfig::Settings(), (RemoteConfigSettings{60000, 0}));
}

TEST_F(RemoteConfigTest, MinimumIntervalServesTheActiveSetWithoutReading) {
    // 3600 * 1000 ms is one hour.
    RemoteConfig::SetSettings({60000, 3600 * 1000}, {});
    const std::string source = SourceFile(R"({"v":"1"})");
    RemoteConfig::SetSource(source);
    Fetch();
    RunToEnd();
    // Changes the file behind the unchanged source, so the value read tells whether the fetch went
    // to the file.
    SourceFile(R"({"v":"2"})");
    _date.Advance(System::TimeSpan::FromMinutes(59));
    Fetch();
    RunToEnd();
    EXPECT_EQ(_result, FetchStatus::Success);
    EXPECT_EQ(RemoteConfig::GetValue("v"), "1");
    // Now 61 minutes after the first read. Had the fetch at 59 minutes renewed the interval, only
    // 2 minutes would have passed and "1" would still be served.
    _date.Advance(System::TimeSpan::FromMinutes(2));
    Fetch();
    RunToEnd();
    EXPECT_EQ(RemoteConfig::GetValue("v"), "2");
}

// A loopback HTTP server on a free port, serving on its own thread for the test's life.
class RemoteConfigHttpTest : public RemoteConfigTest {
protected:
    void SetUp() override {
        RemoteConfigTest::SetUp();
        _server.Get("/config", [this](const httplib::Request& request, httplib::Response& response) {
            _sawToken = request.get_param_value("token") == "s3cret";
            response.set_content(R"({"endpoint":"http://127.0.0.1:8470/{0}","langs":["English"]})",
                                 "application/json");
        });
        // The body is a valid JSON object, so only the status can make this fetch fail.
        _server.Get("/broken", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content("{}", "application/json");
        });
        // Holds the answer until TearDown releases it or 5 s pass, far longer than the 500 ms
        // time-out it is used with.
        _server.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!_release && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
            response.set_content(R"({"late":"1"})", "application/json");
        });
        // Binding comes before the thread starts, so the port is known here and the thread only
        // has to serve.
        _port = _server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(_port, 0);
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // listen_after_bind blocks its thread, so the test waits until the server reports that it
        // runs before sending requests.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!_server.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_TRUE(_server.is_running());
    }
    // The order matters: releasing /slow first lets its handler return, so the join need not wait
    // for its deadline. The join must come before the members are destroyed, since handlers use
    // them. The thread is not joinable if SetUp stopped at the port check.
    void TearDown() override {
        _release = true;
        Engine::WebRequest::AbortAll();
        if (_thread.joinable()) {
            _server.stop();
            _thread.join();
        }
        RemoteConfigTest::TearDown();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    // Written by a handler on the server's thread and read by the test, hence atomic.
    std::atomic<bool> _sawToken{false};
    std::atomic<bool> _release{false};
};

TEST_F(RemoteConfigHttpTest, UrlSourceIsReadWithAGet) {
    RemoteConfig::SetSource(Url("/config?token=s3cret"));
    Fetch();
    RunToEnd(5.0);
    ASSERT_EQ(_result, FetchStatus::Success);
    // The query must reach the server in full, although the log leaves it out.
    EXPECT_TRUE(_sawToken);
    EXPECT_EQ(RemoteConfig::AllValues(),
              (Values{{"endpoint", "http://127.0.0.1:8470/{0}"}, {"langs", "[\"English\"]"}}));
}

TEST_F(RemoteConfigHttpTest, HttpErrorAndTimeOutFailWithTheUrlLoggedWithoutItsQuery) {
    RemoteConfig::SetSource(Url("/config"));
    Fetch();
    RunToEnd(5.0);
    ASSERT_EQ(_result, FetchStatus::Success);
    // The first row has a generous time-out, so only the status can fail it; the second gives up
    // after 500 ms while /slow still holds its answer.
    const struct {
        const char* path;
        std::int64_t timeoutMilliseconds;
        const char* reason;
    } cases[] = {{"/broken?token=s3cret", 60000, "HTTP status 500"},
                 {"/slow?token=s3cret", 500, "no answer"}};
    for (const auto& c : cases) {
        RemoteConfig::SetSettings({c.timeoutMilliseconds, 0}, {});
        _console.Clear();
        // Puts a user name and password into the URL as well, since the warning must name the host
        // without them.
        RemoteConfig::SetSource("http://user:pw@127.0.0.1:" + std::to_string(_port) + c.path);
        Fetch();
        RunUntil([this] { return _result.has_value(); }, 30.0, 0.1f);
        EXPECT_EQ(_result, FetchStatus::Failure) << c.path;
        EXPECT_EQ(RemoteConfig::GetValue("langs"), "[\"English\"]");
        ASSERT_EQ(_console.WarningLines().size(), 1u) << c.path;
        const std::string warning = _console.WarningLines()[0];
        EXPECT_NE(warning.find(c.reason), std::string::npos) << warning;
        EXPECT_NE(warning.find("http://127.0.0.1:"), std::string::npos) << warning;
        EXPECT_EQ(warning.find("s3cret"), std::string::npos) << warning;
        EXPECT_EQ(warning.find("pw"), std::string::npos) << warning;
    }
}

// A port that is bound but never listened on refuses every connection, and no other program can take it
// while the test holds it.
TEST_F(RemoteConfigHttpTest, AUrlThatRefusesConnectionsCompletesTheFetchAsFailed) {
    // The address leaves the port at 0, so bind picks a free one and getsockname reads back which.
    // The socket stays open until the rows are done, which keeps the port taken.
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string port = std::to_string(ntohs(address.sin_port));
    RemoteConfig::SetSettings({60000, 0}, {});
    // The second port is above the limit of 65535 and the third URL has an empty host. The
    // expected reasons end at the bracket, so the detail after it is not compared.
    const struct {
        const char* label;
        std::string url;
        const char* reason;
    } cases[] = {
        {"refused", "http://user:pw@127.0.0.1:" + port + "/config?token=s3cret", "no answer ("},
        {"bad port", "http://127.0.0.1:99999/config?token=s3cret", "no answer ("},
        {"no host", "http:///config?token=s3cret", "no answer ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        _console.Clear();
        RemoteConfig::SetSource(c.url);
        Fetch();
        RunUntil([this] { return _result.has_value(); }, 30.0, 0.1f);
        EXPECT_EQ(_result, FetchStatus::Failure);
        EXPECT_TRUE(_console.ErrorLines().empty());
        ASSERT_EQ(_console.WarningLines().size(), 1u);
        const std::string warning = _console.WarningLines()[0];
        const std::string named = c.url.substr(0, c.url.find('?'));
        const std::string logged =
            named.find('@') == std::string::npos ? named : "http://" + named.substr(named.find('@') + 1);
        // With a start position of 0, rfind can match only at the beginning, so this is a prefix
        // test.
        EXPECT_EQ(warning.rfind("Remote config source " + logged + " could not be read: " + c.reason, 0), 0u)
            << warning;
        EXPECT_EQ(warning.find("s3cret"), std::string::npos) << warning;
        EXPECT_EQ(warning.find("pw"), std::string::npos) << warning;
    }
    ::close(holder);
}

}  // namespace
}  // namespace Sdks::Analytics
