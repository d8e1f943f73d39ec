// An HTTP request (GET or PUT) that runs beside the frame: Send() starts it and the host's once-a-frame
// AdvanceAll() moves every request on without blocking. A routine awaits Send()'s result; other code
// polls IsDone(). Copies of a WebRequest share one request. Only http and https are spoken, TLS peers are
// verified, redirects are not followed (a 3xx answer is a ProtocolError), and a body above 4 MiB ends
// the transfer as a ConnectionError. Nothing here logs, so no URL (and no id in one) reaches a log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

namespace Internal {
struct WebRequestState;
}

class WebRequest {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError };

    // The largest body kept, after any content decoding.
    static constexpr std::size_t kMaxBodyBytes = 4u * 1024u * 1024u;

    // What Send() returns: awaitable by routines, which poll IsDone().
    class Operation {
    public:
        bool IsDone() const;
        WebRequest Request() const;

    private:
        friend class WebRequest;
        explicit Operation(std::shared_ptr<Internal::WebRequestState> state) : _state(std::move(state)) {}
        std::shared_ptr<Internal::WebRequestState> _state;
    };

    static WebRequest Get(std::string url);
    static WebRequest Put(std::string url, std::string body);

    const std::string& Url() const;
    const std::string& Method() const;

    // ArgumentException for an empty name or one holding ':', a space or a control character, and for a
    // value holding a line break: a header can never smuggle in another.
    void SetRequestHeader(std::string name, std::string value);
    // Seconds of the engine's real time; 0 or less: no time-out.
    void SetTimeout(double seconds);
    double Timeout() const;

    // Starts the request; it moves on from the next AdvanceAll(). InvalidOperationException when sent
    // before.
    Operation Send();
    // Ends a request still in progress as a ConnectionError.
    void Abort();

    bool IsDone() const;
    enum Result Result() const;
    // The final response's status; 0 until one arrived.
    long ResponseCode() const;
    // Empty on success; what went wrong otherwise.
    const std::string& Error() const;

    // The body as received, bytes unchanged, also for error statuses.
    const std::vector<std::uint8_t>& Data() const;
    // The body as UTF-8 text, malformed sequences replaced by U+FFFD.
    std::string Text() const;
    // The final response's headers in arrival order; a lookup ignores case.
    const std::vector<std::pair<std::string, std::string>>& ResponseHeaders() const;
    std::optional<std::string> GetResponseHeader(std::string_view name) const;

    // For the host, once per frame before Update: moves every sent request on and finishes those that
    // are done, timed out, or cut off by a forced NotReachable.
    static void AdvanceAll();
    // Requests sent and not yet finished: the transfers in flight.
    static std::size_t ActiveCount();
    // Requests sent so far by this process: a mark for ActiveCountSentSince.
    static std::uint64_t SentCount();
    // The transfers in flight among those sent after SentCount() returned `sentCount`.
    static std::size_t ActiveCountSentSince(std::uint64_t sentCount);
    // AdvanceAll is also the tests' pump: it moves transfers on without a frame being stepped.
    // For tests and hosts without a frame pace: waits at most `milliseconds` of wall time for network
    // activity of a sent request. Never call it from game code in a frame (a scripted run calls it at the
    // start of its frames, before any game code runs).
    static void WaitForActivity(int milliseconds);
    // Ends every request in progress as aborted and closes kept-alive connections (host teardown, tests).
    static void AbortAll();

private:
    explicit WebRequest(std::shared_ptr<Internal::WebRequestState> state) : _state(std::move(state)) {}
    std::shared_ptr<Internal::WebRequestState> _state;
};

}  // namespace Engine
