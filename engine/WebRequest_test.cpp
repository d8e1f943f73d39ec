/*
 * Exercises WebRequest end to end against an HTTP server inside the test process, which runs on
 * its own thread while the test thread plays the host. The tests send requests and pump AdvanceAll
 * through Complete, or by hand where the moment of finishing matters, then read the result.
 * Handlers and tests share a hit counter and two flags, which show whether a handler was reached
 * and hold the slow answer back. Wall time only bounds the waits; request time-outs are driven by
 * moving the engine clock.
 */
#include "engine/WebRequest.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/Time.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

using Clock = std::chrono::steady_clock;

// A loopback server on a free port, serving on its own thread for the test's life.
class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer() { Stop(); }

    httplib::Server& Routes() { return _server; }

    void Start() {
        _port = _server.bind_to_any_port("127.0.0.1");
        // ASSERT macros return from the function they stand in, so a failed bind leaves no thread
        // started and Stop then has nothing to join.
        ASSERT_GT(_port, 0);
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // A stop before the loop runs would be lost and the join would hang.
        auto deadline = Clock::now() + std::chrono::seconds(5);
        while (!_server.is_running() && Clock::now() < deadline) std::this_thread::yield();
        ASSERT_TRUE(_server.is_running());
    }
    void Stop() {
        // A joinable thread marks a started server, so a second call, such as the destructor's
        // after TearDown, does nothing.
        if (_thread.joinable()) {
            _server.stop();
            _thread.join();
        }
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }
    int Port() const { return _port; }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
};

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Application::Reset();
        _server.Routes().Get("/hello", [this](const httplib::Request&, httplib::Response& response) {
            ++_hits;
            response.set_header("X-Reply", "yes");
            response.set_content("hello there", "text/plain");
        });
        _server.Routes().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("{\"error\":\"no such thing\"}", "application/json");
        });
        _server.Routes().Put("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.status = 201;
            response.set_content(request.method + "|" + request.body + "|" +
                                     request.get_header_value("X-Token") + "|" +
                                     request.get_header_value("Content-Type"),
                                 "text/plain");
        });
        _server.Routes().Get("/bytes", [](const httplib::Request&, httplib::Response& response) {
            // The length is passed explicitly, and the literal is split before B, which would
            // otherwise be read as another digit of the hex escape.
            response.set_content(std::string("A\xff\xfe"
                                             "B",
                                             4),
                                 "application/octet-stream");
        });
        _server.Routes().Get("/redirect", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/hello");
            response.set_header("X-First", "only on the redirect");
        });
        _server.Routes().Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("file:///etc/passwd");
        });
        _server.Routes().Get("/loop", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/loop");
        });
        // Holds its answer until the test releases it, so a request stays in flight as long as
        // needed; the five seconds keep a failing test from hanging.
        _server.Routes().Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            _slowArrived = true;
            auto deadline = Clock::now() + std::chrono::seconds(5);
            while (!_releaseSlow && Clock::now() < deadline) std::this_thread::yield();
            response.set_content("late", "text/plain");
        });
        _server.Routes().Get("/sized", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(std::string(std::stoul(request.get_param_value("n")), 'x'), "text/plain");
        });
        _server.Routes().Get("/chunked", [](const httplib::Request& request, httplib::Response& response) {
            const size_t total = std::stoul(request.get_param_value("n"));
            // Sends no Content-Length, so the client cannot refuse the body up front and has to
            // count it as it arrives.
            response.set_chunked_content_provider(
                "text/plain", [total](size_t offset, httplib::DataSink& sink) {
                    if (offset >= total) {
                        sink.done();
                        return true;
                    }
                    // At 4 MiB plus one byte this makes 64 full pieces and a last one of a single
                    // byte, which is what crosses the limit.
                    const std::string chunk(std::min<size_t>(64 * 1024, total - offset), 'y');
                    return sink.write(chunk.data(), chunk.size());
                });
        });
        _server.Start();
    }
    void TearDown() override {
        // Release comes first, or a handler still waiting would hold up the server's stop. The
        // requests are then aborted and their kept-alive connections closed before the server
        // thread is joined.
        _releaseSlow = true;
        WebRequest::AbortAll();
        _server.Stop();
        Application::Reset();
        Time::Reset();
    }

    // Advances as the host's frames would, waiting for I/O between them; bounded by wall time.
    static void Complete(const WebRequest& request) {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!request.IsDone() && Clock::now() < deadline) {
            WebRequest::AdvanceAll();
            // Asked again after the advance, so a request that just finished does not cost another
            // wait of up to 20 ms.
            if (!request.IsDone()) WebRequest::WaitForActivity(20);
        }
        ASSERT_TRUE(request.IsDone()) << request.Url();
    }

    LoopbackServer _server;
    // Atomic because handlers write them on server threads while the test reads them on its own.
    std::atomic<int> _hits{0};
    std::atomic<bool> _slowArrived{false};
    std::atomic<bool> _releaseSlow{false};
};

TEST_F(WebRequestTest, GetReturnsBodyStatusAndHeaders) {
    WebRequest request = WebRequest::Get(_server.Url("/hello"));
    WebRequest::Operation operation = request.Send();
    // A result is set only by an advance or an abort, so this holds however fast the server is.
    EXPECT_FALSE(operation.IsDone());
    EXPECT_EQ(request.Result(), WebRequest::Result::InProgress);
    EXPECT_EQ(WebRequest::ActiveCount(), 1u);
    Complete(request);
    EXPECT_TRUE(operation.IsDone());
    EXPECT_EQ(request.Result(), WebRequest::Result::Success);
    EXPECT_EQ(request.ResponseCode(), 200);
    EXPECT_EQ(request.Error(), "");
    EXPECT_EQ(request.Text(), "hello there");
    EXPECT_EQ(request.GetResponseHeader("x-reply"), "yes");
    EXPECT_EQ(request.GetResponseHeader("Content-Type"), "text/plain");
    EXPECT_EQ(request.GetResponseHeader("X-Absent"), std::nullopt);
    EXPECT_EQ(WebRequest::ActiveCount(), 0u);
    // The operation and the request share one state, so the answer can be read through either.
    EXPECT_EQ(operation.Request().Text(), "hello there");
}

TEST_F(WebRequestTest, ErrorStatusIsAProtocolErrorWithTheBodyKept) {
    WebRequest request = WebRequest::Get(_server.Url("/missing"));
    request.Send();
    Complete(request);
    EXPECT_EQ(request.Result(), WebRequest::Result::ProtocolError);
    EXPECT_EQ(request.ResponseCode(), 404);
    EXPECT_NE(request.Error().find("404"), std::string::npos) << request.Error();
    EXPECT_EQ(request.Text(), "{\"error\":\"no such thing\"}");
}

TEST_F(WebRequestTest, PutSendsBodyAndHeaders) {
    WebRequest request = WebRequest::Put(_server.Url("/echo"), "{\"score\":12}");
    request.SetRequestHeader("X-Token", "first");
    request.SetRequestHeader("x-token", "abc 123");  // replaces, whatever the case
    request.SetRequestHeader("Content-Type", "application/json");
    request.Send();
    Complete(request);
    EXPECT_EQ(request.Result(), WebRequest::Result::Success);
    EXPECT_EQ(request.ResponseCode(), 201);
    EXPECT_EQ(request.Text(), "PUT|{\"score\":12}|abc 123|application/json");
}

TEST_F(WebRequestTest, PutWithoutContentTypeSendsNone) {
    WebRequest request = WebRequest::Put(_server.Url("/echo"), std::string(5000, 'x'));
    request.Send();
    Complete(request);
    EXPECT_EQ(request.Result(), WebRequest::Result::Success);
    // The two empty fields at the end are the absent X-Token and Content-Type; without the blank
    // Content-Type line set by the client, curl would name a form type here.
    EXPECT_EQ(request.Text(), "PUT|" + std::string(5000, 'x') + "||");
}

TEST_F(WebRequestTest, BodyThatIsNotUtf8IsKeptAsBytes) {
    WebRequest request = WebRequest::Get(_server.Url("/bytes"));
    request.Send();
    Complete(request);
    const std::vector<std::uint8_t> expected{'A', 0xff, 0xfe, 'B'};
    EXPECT_EQ(request.Data(), expected);
    // Each of the two bad bytes becomes its own U+FFFD, which is EF BF BD in UTF-8, while Data
    // keeps the four bytes as sent.
    EXPECT_EQ(request.Text(),
              "A\xEF\xBF\xBD\xEF\xBF\xBD"
              "B");
}

TEST_F(WebRequestTest, RedirectsAreNotFollowed) {
    // A redirect to a path, to another scheme and to itself: all three must stop at the first
    // answer.
    for (const char* path : {"/redirect", "/to-file", "/loop"}) {
        WebRequest request = WebRequest::Get(_server.Url(path));
        request.Send();
        Complete(request);
        EXPECT_EQ(request.Result(), WebRequest::Result::ProtocolError) << path;
        EXPECT_EQ(request.ResponseCode(), 302) << path;
        EXPECT_NE(request.Error().find("redirects are not followed"), std::string::npos) << request.Error();
        EXPECT_NE(request.GetResponseHeader("Location"), std::nullopt) << path;
    }
    EXPECT_EQ(_hits, 0);  // the target of "/redirect" was never asked
}

TEST_F(WebRequestTest, BodiesAboveTheLimitEndAsConnectionErrors) {
    constexpr size_t kLimit = WebRequest::kMaxBodyBytes;
    // With a Content-Length (refused before the body) and chunked without one (cut off while reading).
    const struct {
        const char* path;
        size_t size;
        bool kept;
    } cases[] = {
        {"/sized", kLimit, true},        {"/sized", kLimit + 1, false},   {"/chunked", kLimit, true},
        {"/chunked", kLimit + 1, false}, {"/chunked", 3 * kLimit, false},
    };
    // Exactly the limit is kept and one byte more is refused, both with an announced length and
    // without. Three times the limit checks a cut in the middle of a body rather than at its last
    // byte.
    for (const auto& c : cases) {
        const std::string label = std::string(c.path) + " " + std::to_string(c.size);
        WebRequest request =
            WebRequest::Get(_server.Url(std::string(c.path) + "?n=" + std::to_string(c.size)));
        request.Send();
        Complete(request);
        if (c.kept) {
            EXPECT_EQ(request.Result(), WebRequest::Result::Success) << label;
            EXPECT_EQ(request.Data().size(), c.size) << label;
        } else {
            EXPECT_EQ(request.Result(), WebRequest::Result::ConnectionError) << label;
            EXPECT_EQ(request.Error(), "Response body exceeds 4 MiB") << label;
            EXPECT_TRUE(request.Data().empty()) << label;
        }
    }
}

TEST_F(WebRequestTest, NothingIsLoggedWhateverTheOutcome) {
    Console::Capture console;
    const std::string secret = "udid=0f8fad5b-d9cb-469f-a165-70867728950e";
    // One URL for each of four ways to end: success, an error status, a redirect and a scheme that
    // is refused.
    for (const std::string& url :
         {_server.Url("/hello?" + secret), _server.Url("/missing?" + secret),
          _server.Url("/redirect?" + secret), std::string("ftp://127.0.0.1/?") + secret}) {
        WebRequest request = WebRequest::Get(url);
        request.Send();
        Complete(request);
        EXPECT_EQ(request.Error().find(secret), std::string::npos) << request.Error();
    }
    EXPECT_TRUE(console.Entries().empty());
}

TEST_F(WebRequestTest, AdvanceAllMovesTransfersOnWithoutAFrame) {
    const std::int64_t frame = Time::FrameCount();
    WebRequest first = WebRequest::Get(_server.Url("/hello"));
    WebRequest second = WebRequest::Get(_server.Url("/missing"));
    first.Send();
    second.Send();
    EXPECT_EQ(WebRequest::ActiveCount(), 2u);
    // An advance moves every active request, so the second may already be done when the first is;
    // Complete then returns at once.
    Complete(first);
    Complete(second);
    EXPECT_EQ(WebRequest::ActiveCount(), 0u);
    EXPECT_EQ(Time::FrameCount(), frame);
}

TEST_F(WebRequestTest, RefusedTargetsEndAsConnectionErrors) {
    // A server is started and stopped only to obtain a port that was free a moment ago and now has
    // no listener.
    LoopbackServer closed;
    closed.Start();
    const std::string refusedPort = closed.Url("/hello");
    closed.Stop();
    struct Case {
        std::string url;
    };
    // In the URL holding a NUL, the explicit length of 11 keeps the NUL and what follows it, which
    // a plain literal would lose.
    const Case cases[] = {
        {refusedPort},
        {"file:///etc/passwd"},
        {"ftp://127.0.0.1/file"},
        {"not a url"},
        {""},
        {"http://127.0.0.1:" + std::to_string(_server.Port()) + std::string("/hello\0/etc", 11)},
        {"http://[::1"},
    };
    // The cases fail at different points: some in NewState for a space or control character,
    // others in curl or at the connection attempt. The outcome must look the same to a caller.
    for (const Case& c : cases) {
        WebRequest request = WebRequest::Get(c.url);
        request.Send();
        EXPECT_FALSE(request.IsDone()) << c.url;  // failures, too, are reported by an advance
        Complete(request);
        EXPECT_EQ(request.Result(), WebRequest::Result::ConnectionError) << c.url;
        EXPECT_FALSE(request.Error().empty()) << c.url;
        EXPECT_TRUE(request.Data().empty()) << c.url;
    }
    EXPECT_EQ(_hits, 0);  // the URL holding a NUL never reached /hello
}

TEST_F(WebRequestTest, TimeOutCountsEngineRealTime) {
    WebRequest request = WebRequest::Get(_server.Url("/slow"));
    request.SetTimeout(2.0);
    request.Send();
    // The engine clock stands still in this loop, so the two-second time-out cannot be used up
    // however long the connection takes.
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!_slowArrived && Clock::now() < deadline) {
        WebRequest::AdvanceAll();
        WebRequest::WaitForActivity(20);
    }
    ASSERT_TRUE(_slowArrived);
    // 1.5 s outside frames plus one frame of 0.25 s makes 1.75 s, still short of 2. The second
    // frame reaches exactly 2.0, which counts as expired because the comparison is >=. These
    // values are exact in binary, so no rounding blurs the edge.
    Time::AdvanceRealTime(1.5);
    Time::BeginFrame(0.25f);
    WebRequest::AdvanceAll();
    EXPECT_FALSE(request.IsDone());
    Time::BeginFrame(0.25f);
    WebRequest::AdvanceAll();
    ASSERT_TRUE(request.IsDone());
    EXPECT_EQ(request.Result(), WebRequest::Result::ConnectionError);
    EXPECT_EQ(request.Error(), "Request timeout");
    EXPECT_EQ(WebRequest::ActiveCount(), 0u);
}

TEST_F(WebRequestTest, NoTimeOutWhenZeroOrLess) {
    for (double timeout : {0.0, -1.0}) {
        _slowArrived = false;
        WebRequest request = WebRequest::Get(_server.Url("/slow"));
        request.SetTimeout(timeout);
        request.Send();
        // With a million seconds gone by, a zero or negative value taken as a real limit would end
        // the request at the next advance.
        Time::AdvanceRealTime(1e6);
        WebRequest::AdvanceAll();
        EXPECT_FALSE(request.IsDone()) << timeout;
        // Ends the held request so the loop's next round starts with none in flight.
        request.Abort();
        EXPECT_EQ(request.Result(), WebRequest::Result::ConnectionError);
    }
}

TEST_F(WebRequestTest, ForcedOfflineEndsEveryRequestAtTheNextAdvance) {
    // This one is in flight when the network is forced off, while the next is sent after that;
    // both must end at the same advance.
    WebRequest before = WebRequest::Get(_server.Url("/slow"));
    before.Send();
    WebRequest::AdvanceAll();
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    WebRequest during = WebRequest::Get(_server.Url("/hello"));
    during.Send();
    EXPECT_FALSE(during.IsDone());
    WebRequest::AdvanceAll();
    for (const WebRequest* request : {&before, &during}) {
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Result(), WebRequest::Result::ConnectionError);
        EXPECT_FALSE(request->Error().empty());
    }
    EXPECT_EQ(_hits, 0);

    Application::SetInternetReachability(std::nullopt);
    WebRequest after = WebRequest::Get(_server.Url("/hello"));
    after.Send();
    Complete(after);
    EXPECT_EQ(after.Result(), WebRequest::Result::Success);
}

TEST_F(WebRequestTest, MisuseIsRefused) {
    WebRequest request = WebRequest::Get(_server.Url("/hello"));
    for (const char* name : {"", "X Bad", "X:Bad", "X\r\nEvil"}) {
        EXPECT_THROW(request.SetRequestHeader(name, "v"), System::ArgumentException) << name;
    }
    EXPECT_THROW(request.SetRequestHeader("X-Good", "v\r\nEvil: 1"), System::ArgumentException);
    EXPECT_THROW(request.SetRequestHeader("X-Good", "v\nEvil: 1"), System::ArgumentException);
    request.Send();
    // The second Send is refused while the first is in flight and must not disturb it: the request
    // still succeeds below.
    EXPECT_THROW(request.Send(), System::InvalidOperationException);
    EXPECT_THROW(request.SetRequestHeader("X-Late", "v"), System::InvalidOperationException);
    Complete(request);
    EXPECT_EQ(request.Result(), WebRequest::Result::Success);
}

}  // namespace
}  // namespace Engine
