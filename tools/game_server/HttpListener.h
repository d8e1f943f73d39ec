// The stand-in's HTTP/1.1 layer (Boost.Beast over Asio) on 127.0.0.1: connections are read without a
// thread of their own, each request must arrive whole within a deadline, and only whole requests reach
// the handler, on a pool of worker threads, so slow or idle clients never hold a worker.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace StandIn {

struct HttpLimits {
    double requestSeconds = 10;              // a request's head, from its first byte
    double idleSeconds = 5;                  // a connection with no request under way
    double writeSeconds = 10;                // an answer being sent
    std::size_t maxHeaderLines = 100;        // header lines after the request line
    std::size_t maxHeaderBytes = 16 * 1024;  // request line and header lines
    int backlog = 1024;
    std::size_t workerThreads = 32;  // handlers run here; a handler may block (held requests)
    std::size_t ioThreads = 2;
};

struct HttpRequest {
    std::string method;  // as sent: "GET", "POST", "BREW"
    std::string target;  // as sent, not decoded
    // True once the client has closed its side or the connection broke; callable from the handler.
    std::function<bool()> peerClosed;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Promise the whole body in Content-Length, send only this many bytes, then close.
    bool cutInHalf = false;
};

class HttpListener {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
    // A request this layer answered itself (400, 414, 431): the status and the target, when the request
    // line was whole.
    using Refusal = std::function<void(int status, std::string_view target)>;

    HttpListener(Handler handler, Refusal refused, HttpLimits limits = {});
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Binds 127.0.0.1:port (0: a free one) without SO_REUSEPORT and serves. Throws std::runtime_error
    // "cannot listen on 127.0.0.1:<port>: in use" when another socket listens there (another reason
    // after the colon otherwise).
    void Start(int port);
    // Stops accepting, closes connections with no request under way, lets running handlers finish and
    // send their answers, then joins every thread.
    void Stop();
    int Port() const;

    // The fixed answers of this layer.
    static constexpr std::string_view kBadRequest = "error: route: bad request";
    static constexpr std::string_view kTooLong = "error: target: longer than 4096 bytes";
    static constexpr std::string_view kTooLarge = "error: headers: too large";

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace StandIn
