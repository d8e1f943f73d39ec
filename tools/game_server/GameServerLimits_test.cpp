// The stand-in against clients that misbehave: slow and idle connections, header floods, a port in use,
// other methods, Range, bare line feeds, ids in the log. Raw sockets send what no HTTP client would.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/game_server/GameServer.h"
#include "tools/game_server/HttpListener.h"

namespace StandIn {
namespace {

using Json = nlohmann::json;

constexpr double kMonday = 1798416000;  // 2026-12-28 00:00 UTC, a cycle start
const std::string kId = "0f8fad5b-d9cb-469f-a165-70867728950e";
// Built from kId during static initialisation, which follows the order of definition within a
// file, so kId has to stay above it.
const std::string kStat = "/en/stat.php?&udid=" + kId + "&nudid=" + kId;

// A bound on every wait for the server, so a fault fails the test instead of hanging it.
constexpr int kWaitMilliseconds = 30000;

// One TCP connection to 127.0.0.1 driven byte by byte.
class RawConnection {
public:
    // Does not throw or assert: a failed connect is kept in connected_ for the test to check,
    // since a constructor cannot use the fatal assertions.
    explicit RawConnection(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() {
        if (fd_ >= 0) close(fd_);
    }
    // A copy would close the same descriptor a second time, perhaps after the number was given to
    // another socket. Tests that need many connections therefore keep them behind unique_ptr.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return connected_; }
    int Fd() const { return fd_; }
    // Repeats because send may accept just part of the bytes. False means the connection broke on
    // the way, and an unknown part may have gone out before that. An empty string sends nothing
    // and returns true.
    bool Send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
            // SIGPIPE would end the whole test program.
            ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Everything until the server closes (or the connection breaks); "timeout" when it never does.
    std::string ReadToClose() {
        std::string text;
        for (;;) {
            pollfd wanted{fd_, POLLIN, 0};
            // The bound applies to one wait, not to the whole read, so it starts afresh after each
            // chunk. The marker is appended to whatever had arrived, which makes a comparison with
            // the exact answer fail and still shows the partial text.
            if (poll(&wanted, 1, kWaitMilliseconds) <= 0) return text + "timeout";
            char chunk[4096];
            ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
            // Zero is an orderly close and a negative value a broken connection. Both end the read
            // in the same way, because a server that refuses a request may leave unread bytes
            // behind, and that can reset the connection.
            if (n <= 0) return text;
            text.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // Reads until `count` answers have arrived whole (each with its Content-Length) or the server closes.
    std::string ReadAnswers(int count) {
        std::string text;
        while (CountWhole(text) < count) {
            pollfd wanted{fd_, POLLIN, 0};
            if (poll(&wanted, 1, kWaitMilliseconds) <= 0) break;
            char chunk[4096];
            ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            text.append(chunk, static_cast<std::size_t>(n));
        }
        return text;
    }

private:
    static int CountWhole(const std::string& text) {
        int whole = 0;
        std::size_t at = 0;
        for (;;) {
            auto end = text.find("\r\n\r\n", at);
            if (end == std::string::npos) return whole;
            auto length = text.find("Content-Length: ", at);
            if (length == std::string::npos || length > end) return whole;
            std::size_t body = std::stoul(text.substr(length + 16));
            if (text.size() < end + 4 + body) return whole;
            ++whole;
            at = end + 4 + body;
        }
    }

    int fd_ = -1;
    bool connected_ = false;
};

// Without a line break find gives npos and the whole text comes back, so an empty or cut answer
// simply fails to match the expected line.
std::string StatusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }
// Takes what follows the first blank line up to the end of the text, without regard to
// Content-Length. A second answer on the same connection would therefore show up as extra body. No
// blank line gives an empty string.
std::string Body(const std::string& answer) {
    auto end = answer.find("\r\n\r\n");
    return end == std::string::npos ? "" : answer.substr(end + 4);
}
// Looks in the head alone, so text in a body cannot match. The line has to match exactly, in case
// and spacing, and the line breaks around it keep "Allow: GET" from matching inside a longer
// header.
bool HasHeader(const std::string& answer, const std::string& line) {
    return answer.substr(0, answer.find("\r\n\r\n")).find("\r\n" + line + "\r\n") != std::string::npos;
}

// Headers(2) gives "X-Line-0: v" and "X-Line-1: v", each ended by CRLF. The blank line that ends
// the head is left to the caller, who can thus add more headers first.
std::string Headers(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += "X-Line-" + std::to_string(i) + ": v\r\n";
    return lines;
}

// Gives each test a running server whose clock stands still 40 seconds into a round. A test that
// needs other options calls Start again, which replaces the server made by SetUp; ports and
// connections taken from the first one are then useless.
class GameServerLimitsTest : public ::testing::Test {
protected:
    void SetUp() override { Start({}); }

    // Port and levels folder are overwritten whatever the caller passes, so the caller's choice
    // counts just for the remaining options, such as the time limits.
    void Start(GameServerOptions options) {
        options.port = 0;
        options.levelsFolder = "tools/game_server/testdata/levels";
        server = std::make_unique<GameServer>(options);
        // The clock is set before Start so that no request can be answered on the real time.
        server->SetClock([] { return kMonday + 40; });
        server->Start();
    }

    // A new client means a new connection, and the port is read at the call, so it is right after
    // a restart too. The 30 second bounds match kWaitMilliseconds.
    httplib::Client Client() {
        httplib::Client client("127.0.0.1", server->Port());
        client.set_connection_timeout(30, 0);
        client.set_read_timeout(30, 0);
        return client;
    }
    // One raw request on a connection of its own, read to the server's close.
    std::string Exchange(const std::string& bytes) {
        // Reading to the close means the request must lead the server to end the connection: with
        // "Connection: close", or by being refused. Otherwise the call lasts until the server's
        // idle limit or the wait's bound.
        RawConnection connection(server->Port());
        EXPECT_TRUE(connection.Connected());
        // The result is not checked, since a refused flood can be answered and closed before its
        // last bytes are sent. The tests judge the answer instead.
        connection.Send(bytes);
        return connection.ReadToClose();
    }

    std::unique_ptr<GameServer> server;
};

// An open but silent connection makes recv fail at once with -1 under MSG_DONTWAIT, waiting data
// gives 1, and an orderly close gives 0. MSG_PEEK leaves a waiting byte in place for a later
// ReadToClose.
bool ClosedByServer(int fd) {
    char byte = 0;
    return recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

TEST_F(GameServerLimitsTest, SlowClientsDoNotKeepARequestFromItsAnswer) {
    // A deadline far beyond the test's bounds, so nothing but the answer can end the slow requests' wait.
    GameServerOptions options;
    options.requestSeconds = 3600;
    options.idleSeconds = 3600;
    Start(options);
    // More half-sent requests than there are workers; none of them reaches a worker.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 40; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server->Port()));
        ASSERT_TRUE(slow.back()->Connected());
        // There is not even a complete request line here, so the server has to go on waiting for
        // the rest.
        ASSERT_TRUE(slow.back()->Send("GET /en/inf"));
    }
    RawConnection idle(server->Port());  // and one that sends nothing at all
    auto answer = Client().Get(kStat.c_str());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "1");
    // Half-sent requests do not count as active, and the one real request has already left the
    // count.
    EXPECT_EQ(server->ActiveCount(), 0);
    // The answer came while every slow connection was still open: it did not wait for them to end.
    for (auto& connection : slow) EXPECT_FALSE(ClosedByServer(connection->Fd()));
    EXPECT_FALSE(ClosedByServer(idle.Fd()));
    // Stop does not wait for them either.
    server->Stop();
    EXPECT_FALSE(server->Running());
    // An empty text shows two things: the server closed the connection, as there is no "timeout"
    // marker, and it sent no answer to the unfinished request.
    for (auto& connection : slow) EXPECT_EQ(connection->ReadToClose(), "");
}

TEST(HttpListenerTest, ARequestMustArriveWholeWithinItsDeadline) {
    HttpLimits limits;
    limits.requestSeconds = 0.2;
    limits.idleSeconds = 60;  // only the request's own deadline can end it
    HttpListener listener([](const HttpRequest&, HttpResponse& res) { res.body = "ok"; }, nullptr, limits);
    listener.Start(0);
    RawConnection trickle(listener.Port());
    ASSERT_TRUE(trickle.Connected());
    // One byte at a time, each well within any per-read time-out; the whole would take minutes.
    std::string request = "GET /en/stat.php HTTP/1.1\r\nX-Padding: " + std::string(1000, 'p') + "\r\n\r\n";
    bool closed = false;
    for (char byte : request) {
        // A send shortly after the server's close can still succeed, because the kernel takes the
        // byte before it learns of the close. The failure then shows on a later byte, so the loop
        // has to go on sending.
        if (!trickle.Send(std::string(1, byte))) {
            closed = true;
            break;
        }
        // The request has 1042 bytes, so at this pace it needs at least 20.8 seconds, while the
        // deadline of 0.2 seconds passes after about ten of them.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // pacing only; no verdict on time
    }
    EXPECT_TRUE(closed) << "a trickled request was never cut off: " << trickle.ReadToClose();
}

TEST(HttpListenerTest, AnIdleConnectionIsClosedAfterItsAnswers) {
    HttpLimits limits;
    limits.idleSeconds = 0.1;
    // The handler echoes the target as the body, which lets the test tell the two answers apart
    // and see their order.
    HttpListener listener([](const HttpRequest& req, HttpResponse& res) { res.body = req.target; }, nullptr,
                          limits);
    listener.Start(0);
    RawConnection connection(listener.Port());
    ASSERT_TRUE(connection.Connected());
    // Two requests in one write: both answered in order on the kept connection, then it idles out.
    connection.Send("GET /a HTTP/1.1\r\nHost: x\r\n\r\nGET /b HTTP/1.1\r\nHost: x\r\n\r\n");
    std::string answers = connection.ReadToClose();
    // Had the server announced a close in the first answer, the second request could not have been
    // served on the same connection. The close comes from the idle limit alone.
    EXPECT_EQ(answers.find("Connection: close"), std::string::npos) << answers;
    // The blank line in the search ties "/a" to the start of a body, so the same characters in a
    // header would not count.
    auto first = answers.find("\r\n\r\n/a");
    auto second = answers.find("\r\n\r\n/b");
    ASSERT_NE(first, std::string::npos) << answers;
    ASSERT_NE(second, std::string::npos) << answers;
    EXPECT_LT(first, second);
    // The marker that ReadToClose leaves when its own wait runs out; its absence shows that the
    // server ended the connection.
    EXPECT_EQ(answers.find("timeout"), std::string::npos);
}

TEST_F(GameServerLimitsTest, HeaderFloodsGet431AndTheConnectionCloses) {
    struct Case {
        std::string name;
        std::string request;
        std::string status;
        std::string body;
    };
    // Holds one header line already, Host, which counts towards the totals named in the cases
    // below.
    std::string start = "GET " + kStat + " HTTP/1.1\r\nHost: x\r\n";
    // The cases sit on both sides of each limit. Host, 98 filler lines and Connection make 100 and
    // pass; Host and 100 fillers make 101 and fail. By size, 15 KiB passes and 17 KiB does not,
    // even in a single line. The accepted requests ask for a close themselves, because Exchange
    // reads to the end, while the refused ones rely on the server to close.
    const Case cases[] = {
        {"100 lines", start + Headers(98) + "Connection: close\r\n\r\n", "HTTP/1.1 200 OK", "1"},
        {"101 lines", start + Headers(100) + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large",
         "error: headers: too large"},
        {"200 lines", start + Headers(199) + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large",
         "error: headers: too large"},
        {"100,000 lines", start + Headers(100000) + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large",
         "error: headers: too large"},
        {"one line of 17 KiB", start + "X-Big: " + std::string(17 * 1024, 'b') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large", "error: headers: too large"},
        {"15 KiB in all", start + "X-Big: " + std::string(15 * 1024, 'b') + "\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 200 OK", "1"},
        {"a request line of 20 KiB", "GET /en/" + std::string(20 * 1024, 'a') + " HTTP/1.1\r\n\r\n",
         "HTTP/1.1 414 URI Too Long", "error: target: longer than 4096 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string answer = Exchange(c.request);
        EXPECT_EQ(StatusLine(answer), c.status);
        EXPECT_EQ(Body(answer), c.body);  // read to the close: nothing follows the answer
        if (c.status != "HTTP/1.1 200 OK") {
            EXPECT_TRUE(HasHeader(answer, "Connection: close")) << answer;
        }
    }
    // The server goes on answering, and logged each refusal without the ids.
    EXPECT_EQ(Client().Get(kStat.c_str())->status, 200);
    int refused = 0;
    for (const AccessLogEntry& entry : server->AccessLog()) {
        if (entry.status == 431) ++refused;
        EXPECT_EQ(entry.maskedTarget.find(kId), std::string::npos);
    }
    // The cases with 101, 200 and 100,000 lines and the one of 17 KiB. The long request line is
    // answered with 414, so it is not among them.
    EXPECT_EQ(refused, 4);
}

TEST_F(GameServerLimitsTest, APortInUseIsRefused) {
    // Built once and compared twice: with the exception's text here and, after the program's
    // prefix, with what Main writes to its error stream.
    std::string message = "cannot listen on 127.0.0.1:" + std::to_string(server->Port()) + ": in use";
    GameServerOptions options;
    options.port = server->Port();
    options.levelsFolder = "tools/game_server/testdata/levels";
    GameServer second(options);
    try {
        second.Start();
        ADD_FAILURE() << "a second server started on a live port";
    } catch (const std::runtime_error& failure) {
        EXPECT_EQ(std::string(failure.what()), message);
    }
    // A failed Start has to leave the object in the stopped state, not half running.
    EXPECT_FALSE(second.Running());

    // The program says so and exits 1.
    std::string port = std::to_string(server->Port());
    const char* argv[] = {"game_server",
                          "--port",
                          port.c_str(),
                          "--db",
                          ":memory:",
                          "--levels",
                          "tools/game_server/testdata/levels"};
    std::ostringstream out, err;
    // The callback reports at once that the program should stop. If the start succeeded by
    // mistake, Main would return 0 and fail the check instead of serving on.
    EXPECT_EQ(GameServer::Main(7, argv, out, err, [] { return true; }), 1);
    EXPECT_EQ(err.str(), "game_server: " + message + "\n");
    // The listening line belongs to a successful start; printing it before the port is really held
    // would mislead whoever reads it.
    EXPECT_EQ(out.str().find("listening"), std::string::npos);

    // The first keeps answering all of it.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Client().Get(kStat.c_str())->status, 200);
}

TEST(GameServerPortTest, AListenerThatSharesItsPortDoesNotTakeTheStandIn) {
    // Another program's socket that allows sharing (SO_REUSEPORT): binding beside it would split the
    // traffic, so the stand-in, which never asks to share, is refused.
    int other = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    setsockopt(other, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port field is still zero, so the system picks a free port. getsockname below then tells
    // which one, and it can do so only once the bind is done.
    ASSERT_EQ(bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(other, 16), 0);
    socklen_t size = sizeof address;
    getsockname(other, reinterpret_cast<sockaddr*>(&address), &size);
    int port = ntohs(address.sin_port);

    GameServerOptions options;
    options.port = port;
    options.levelsFolder = "tools/game_server/testdata/levels";
    GameServer server(options);
    // The other socket stays open until after this check, since closing it earlier would free the
    // port and let the start succeed.
    EXPECT_THROW(server.Start(), std::runtime_error);
    EXPECT_FALSE(server.Running());
    close(other);
}

TEST_F(GameServerLimitsTest, EveryMethodButGetGets405WithAllow) {
    // BREW is no HTTP method at all: an unknown word gets the same 405 as a known one, not a 400.
    const std::string methods[] = {"POST", "PUT", "DELETE", "PATCH", "OPTIONS", "HEAD", "TRACE", "BREW"};
    for (const std::string& method : methods) {
        SCOPED_TRACE(method);
        std::string answer =
            Exchange(method + " " + kStat + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(StatusLine(answer), "HTTP/1.1 405 Method Not Allowed");
        EXPECT_TRUE(HasHeader(answer, "Allow: GET")) << answer;
        // HTTP allows no body in an answer to HEAD, so there the text is left out while the status
        // and the Allow header stay.
        EXPECT_EQ(Body(answer), method == "HEAD" ? "" : "error: method: only GET is served");
    }
    // With a body too: answered, and the connection closes without reading it as a request.
    std::string inner = "GET " + kStat + " HTTP/1.1\r\n\r\n";
    std::string posted =
        Exchange("POST " + kStat + " HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(inner.size()) +
                 "\r\n\r\n" + inner);
    EXPECT_EQ(StatusLine(posted), "HTTP/1.1 405 Method Not Allowed");
    // The first status line starts with these eight characters at position 0, so the search from 8
    // finds just a further answer.
    EXPECT_EQ(posted.find("HTTP/1.1", 8), std::string::npos) << posted;
}

TEST_F(GameServerLimitsTest, RangeIsIgnored) {
    struct Case {
        std::string target;
        int status;
    };
    const Case cases[] = {{kStat, 200},
                          {"/en/info.php?&udid=" + kId + "&nudid=" + kId, 200},
                          {"/en/nothing.php?&udid=a&nudid=a", 404}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // The whole answer is fetched first, as the measure for the four ranged ones. The
        // comparison works because the clock stands still: a moving one would change timeRemaining
        // between two calls of info.php.
        httplib::Client client = Client();
        auto whole = client.Get(c.target.c_str());
        ASSERT_TRUE(whole);
        // One byte, an open end, a suffix and several parts. For stat.php, whose body is the
        // single character "1", "bytes=2-" even starts past the end, which a server that honours
        // ranges may answer with 416.
        for (const char* range : {"bytes=0-0", "bytes=2-", "bytes=-3", "bytes=0-1,3-4"}) {
            auto ranged = client.Get(c.target.c_str(), {{"Range", range}});
            ASSERT_TRUE(ranged);
            EXPECT_EQ(ranged->status, c.status);
            EXPECT_FALSE(ranged->has_header("Content-Range"));
            EXPECT_EQ(ranged->body, whole->body);
            EXPECT_EQ(ranged->get_header_value("Content-Length"), std::to_string(ranged->body.size()));
        }
    }
}

TEST_F(GameServerLimitsTest, BareLineFeedsAreRefused) {
    // The bare line feed moves through the head: first it ends every line, then just the Host
    // line, then just the closing blank line. One such ending is enough for the refusal.
    const std::string requests[] = {
        "GET " + kStat + " HTTP/1.1\nHost: x\n\n",
        "GET " + kStat + " HTTP/1.1\r\nHost: x\n\r\n",
        "GET " + kStat + " HTTP/1.1\r\nHost: x\r\n\n",
    };
    for (const std::string& request : requests) {
        std::string answer = Exchange(request);
        EXPECT_EQ(StatusLine(answer), "HTTP/1.1 400 Bad Request");
        EXPECT_EQ(Body(answer), "error: route: bad request");
    }
    // The same request with proper line ends passes, so the refusals above were due to the line
    // feeds and nothing else.
    std::string crlf = Exchange("GET " + kStat + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(StatusLine(crlf), "HTTP/1.1 200 OK");
}

TEST_F(GameServerLimitsTest, IdParametersAreMaskedInAnyCase) {
    std::vector<std::string> lines;
    std::mutex linesMutex;
    // The sink refers to two locals of this test, so no request may reach the server once the test
    // body has returned. The lock lets the sink run on a server thread while the test reads the
    // lines.
    server->SetAccessLogSink([&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    });
    struct Case {
        std::string query;
        std::string masked;
    };
    // Names are compared after percent-decoding and without regard to case, yet logged as they
    // were sent: %75did is udid and keeps its spelling. A repeated id is masked each time, a
    // broken escape such as %ZZ does not stop the masking, and a name without a value still gets
    // "=***".
    const Case cases[] = {
        {"&UDID=secret1&nudid=secret1", "&UDID=***&nudid=***"},
        {"&Udid=secret1&NuDiD=secret1", "&Udid=***&NuDiD=***"},
        {"&udid=secret1&NUDID=secret2", "&udid=***&NUDID=***"},
        {"&%75did=secret1&%6Eudid=secret1", "&%75did=***&%6Eudid=***"},
        {"&udid=secret1&nudid=secret1&udid=secret1", "&udid=***&nudid=***&udid=***"},
        {"&udid=sec%ZZret1&nudid", "&udid=***&nudid=***"},
        {"&udid&nudid=secret1", "&udid=***&nudid=***"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        auto answer = Client().Get(("/en/info.php?" + c.query).c_str());
        // Checks just that an answer came. Several of these queries are not valid requests, and
        // the log must mask them whatever their status.
        ASSERT_TRUE(answer);
        EXPECT_EQ(server->AccessLog().back().maskedTarget, "/en/info.php?" + c.masked);
    }
    // A refused head logs its target masked too.
    Exchange("GET /en/info.php?&UDID=secret1&nudid=secret1 HTTP/1.1\r\n" + Headers(150) + "\r\n");
    EXPECT_EQ(server->AccessLog().back().status, 431);
    EXPECT_EQ(server->AccessLog().back().maskedTarget, "/en/info.php?&UDID=***&nudid=***");
    std::lock_guard lock(linesMutex);
    // Seven cases and the refused head make eight lines.
    ASSERT_EQ(lines.size(), std::size(cases) + 1);
    for (const std::string& line : lines) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(GameServerLimitsTest, AnEmptyNickIsAPlainNo) {
    // Registers the nickname with the id that getudid.php should hand out for it.
    server->AddLegacyNickname("en", "Old", "9d6a0a54-9c1e-4d7e-8f77-111111111111");
    auto ask = [&](const std::string& nick) {
        auto answer =
            Client().Get(("/en/getudid.php?nick=" + nick + "&udid=" + kId + "&nudid=" + kId).c_str());
        EXPECT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        // Parsing without exceptions turns a broken body into a discarded value, which then fails
        // the comparison instead of ending the test with a throw.
        return Json::parse(answer->body, nullptr, false);
    };
    EXPECT_EQ(ask(""), (Json{{"status", false}, {"udid", ""}}));
    // It claimed nothing: the old nickname still answers once.
    EXPECT_EQ(ask("Old"), (Json{{"status", true}, {"udid", "9d6a0a54-9c1e-4d7e-8f77-111111111111"}}));
    // Asked again after the nickname was given out, to show that the earlier claim does not change
    // the answer to an empty nick.
    EXPECT_EQ(ask(""), (Json{{"status", false}, {"udid", ""}}));
}

}  // namespace
}  // namespace StandIn
