/*
 * Serves HTTP on the loopback address with two sets of threads: I/O threads that accept, read and
 * write, and workers that run the handler, so a slow handler does not hold up the network. Each
 * connection runs on its own strand and loops from waiting to reading, handling and writing, then
 * back to waiting or on to closing; a worker gets the parsed request and posts its response back
 * to that strand. The connection table holds weak references, used to evict the longest waiting
 * client when room runs out and to let Stop wait for the rest. Stop shuts things down in a fixed
 * order: accepting, waiting connections, workers, then I/O.
 */
#include "tools/game_server/HttpListener.h"

#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/http.hpp>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace StandIn {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

using Steady = std::chrono::steady_clock;

Steady::duration Seconds(double seconds) {
    return std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(seconds));
}

// The clock as a plain integer, so that it fits in an atomic that other threads may read.
std::int64_t Ticks() { return Steady::now().time_since_epoch().count(); }
// Later than any real clock reading: a connection marked with it is never the oldest in
// EvictOldestWaiting, whose comparison is strict and starts from this value.
constexpr std::int64_t kBusy = std::numeric_limits<std::int64_t>::max();

// After a refusal the rest of what the client sends is read and dropped for a while, so closing does not
// reset the connection before the client has read the answer.
constexpr double kLingerSeconds = 2;
// The time limit alone would let a fast sender push data for the whole linger, so the amount is
// bounded too, at 1 MiB.
constexpr std::size_t kLingerBytes = 1 << 20;

// Peeks at one byte without taking it or blocking. Zero bytes mean an orderly close and a real
// error a broken connection; "nothing there yet" and an interrupted call count as still open.
// Unread data hides a close that follows it, so the answer is then false.
bool PeerClosed(int fd) {
    if (fd < 0) return false;
    char byte = 0;
    ssize_t got = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got == 0) return true;
    return got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
}

// As many connections as descriptors allow, with room for the store and the threads' own.
std::size_t ConnectionCap() {
    // With 1024 descriptors the cap is 960, with 100 it is 50, and with 10 it is 8, the lower
    // bound. When the limit is unknown or infinite it is 4096.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 4096;
    auto soft = static_cast<std::size_t>(limit.rlim_cur);
    return std::clamp<std::size_t>(soft > 128 ? soft - 64 : soft / 2, 8, 100000);
}

// A fixed set of threads taking jobs from one queue in the order posted. A job must not throw: an
// exception leaving a thread's function ends the process, which is why Dispatch catches everything
// around the handler.
class WorkerPool {
public:
    explicit WorkerPool(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this] { Run(); });
    }
    ~WorkerPool() { Shutdown(); }

    void Post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    // Runs what is queued, then joins.
    void Shutdown() {
        {
            // Set under the mutex, so a worker that has just found the queue empty cannot miss the
            // wake-up between its check and its sleep.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            if (thread.joinable()) thread.join();
        // Makes a second call harmless: the destructor calls Shutdown again after Stop has done
        // so.
        threads_.clear();
    }

private:
    void Run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
                // The wait ends with an empty queue only when stopping, so jobs already queued
                // still run before the threads leave.
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Run outside the lock, or the workers could handle only one request at a time.
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// How far the head of a request has arrived.
enum class Head { NeedMore, Whole, BadLineEnd, TooLarge, TargetTooLong };

class Connection;

}  // namespace

// State shared by the acceptor, the connections and the workers. Connections keep a plain
// reference to it, so it has to outlive them all.
struct HttpListener::Impl {
    Handler handler;
    Refusal refused;
    HttpLimits limits;
    std::size_t maxConnections = ConnectionCap();
    // Set by the thread that calls Stop and read on the strands, hence atomic.
    std::atomic<bool> stopping{false};
    int port = 0;

    std::mutex mutex;  // the connection table
    std::condition_variable drained;
    // Weak on purpose: a connection is kept alive by its pending operations and its job, each
    // holding a shared pointer, and is freed when the last of them finishes.
    std::map<std::uint64_t, std::weak_ptr<Connection>> connections;
    std::uint64_t nextId = 0;

    std::unique_ptr<WorkerPool> workers;
    // Declared after what connections use: destroying it destroys the connections still queued in it.
    asio::io_context io;
    // Keeps the I/O threads inside run() even at moments when no operation is pending.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    // The acceptor and its retry timer are only touched on this strand.
    asio::strand<asio::io_context::executor_type> acceptStrand = asio::make_strand(io);
    tcp::acceptor acceptor{acceptStrand};
    asio::steady_timer acceptRetry{acceptStrand};
    std::vector<std::thread> ioThreads;

    void Accept();
    // Takes the table's mutex, which is not recursive, so a connection must not be closed by a
    // thread that holds it.
    void Forget(std::uint64_t id) {
        std::lock_guard lock(mutex);
        connections.erase(id);
        if (connections.empty()) drained.notify_all();
    }
    // Closes the connection that has waited longest without a whole request, to make room for a new one.
    void EvictOldestWaiting();
};

namespace {

// One client, from accept to close. Reads, writes and timers run on the socket's strand, so its
// fields need no lock, and each callback holds a shared pointer to keep the object alive. Only
// waitingSince_ is read from outside the strand.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(HttpListener::Impl& owner, tcp::socket socket, std::uint64_t id)
        : owner_(owner), socket_(std::move(socket)), timer_(socket_.get_executor()), id_(id) {}

    std::int64_t WaitingSince() const { return waitingSince_.load(); }

    // Everything below runs on the connection's strand; these two post onto it.
    void Begin() {
        asio::post(socket_.get_executor(), [self = shared_from_this()] {
            error_code ignored;
            self->socket_.set_option(tcp::no_delay(true), ignored);
            self->AwaitRequest();
        });
    }
    // Closes the connection unless a handler or an answer is under way.
    void CloseIfWaiting() {
        asio::post(socket_.get_executor(), [self = shared_from_this()] {
            // Checked here on the strand and not by the caller: between being picked and this
            // running, the connection may have received a whole request, which must then be
            // answered.
            if (self->phase_ == Phase::Idle || self->phase_ == Phase::Reading ||
                self->phase_ == Phase::Lingering)
                self->Close();
        });
    }

private:
    enum class Phase { Idle, Reading, Handling, Writing, Lingering, Closed };

    void AwaitRequest() {
        // Also catches a connection accepted just as Stop began.
        if (owner_.stopping) return Close();
        phase_ = Phase::Idle;
        // Restarted for every request, so a client that has just been answered counts as the
        // newest to wait, however old its connection is.
        waitingSince_ = Ticks();
        ArmTimer(owner_.limits.idleSeconds);
        if (!buffer_.empty()) return Arrived();  // a pipelined request is already here
        Read();
    }

    void Read() {
        socket_.async_read_some(asio::buffer(chunk_),
                                [self = shared_from_this()](const error_code& error, std::size_t size) {
                                    self->OnRead(error, size);
                                });
    }

    void OnRead(const error_code& error, std::size_t size) {
        // Closing cancels a read, but one that had already completed may still have its callback
        // queued.
        if (phase_ == Phase::Closed) return;
        if (error) return Close();
        buffer_.append(chunk_.data(), size);
        Arrived();
    }

    void Arrived() {
        // Only the first byte arms this timer. Later bytes do not extend it, so a client sending
        // one byte at a time still runs into requestSeconds.
        if (phase_ == Phase::Idle) {  // the first byte starts the request's deadline
            phase_ = Phase::Reading;
            ArmTimer(owner_.limits.requestSeconds);
        }
        switch (ScanHead()) {
            case Head::NeedMore:
                return Read();
            case Head::BadLineEnd:
                return Refuse(400, HttpListener::kBadRequest);
            case Head::TooLarge:
                return Refuse(431, HttpListener::kTooLarge);
            case Head::TargetTooLong:
                return Refuse(414, HttpListener::kTooLong);
            case Head::Whole:
                return Dispatch();
        }
    }

    // Walks the new bytes line by line: every line ends in CRLF, the head ends at an empty line.
    Head ScanHead() {
        // The position is kept between calls, so each byte is looked at once even if the head
        // comes in many small reads.
        const HttpLimits& limits = owner_.limits;
        while (scanned_ < buffer_.size()) {
            char c = buffer_[scanned_++];
            // The limit covers the whole head. If it is passed before the first line has ended,
            // the target is to blame (414), otherwise the headers (431).
            if (scanned_ > limits.maxHeaderBytes)
                return requestLineDone_ ? Head::TooLarge : Head::TargetTooLong;
            if (c != '\n') continue;
            // The size check covers a line feed as the very first byte, which has nothing before
            // it.
            if (scanned_ < 2 || buffer_[scanned_ - 2] != '\r') return Head::BadLineEnd;
            // The length includes CRLF, so an empty line has length 2.
            std::size_t length = scanned_ - lineStart_;
            if (!requestLineDone_) {
                requestLineDone_ = true;
                requestLine_ = buffer_.substr(0, scanned_ - 2);
            } else if (length == 2) {
                headEnd_ = scanned_;
                return Head::Whole;
            } else if (++headerLines_ > limits.maxHeaderLines) {
                // Neither the request line nor the final empty line is counted: with a limit of 2,
                // the third header line is refused.
                return Head::TooLarge;
            }
            lineStart_ = scanned_;
        }
        return Head::NeedMore;
    }

    // Takes the target from the raw line for reporting refusals, since those mostly happen before
    // any parser has run. "GET /a HTTP/1.1" gives "/a"; a line with fewer than two spaces gives an
    // empty string.
    std::string RequestTarget() const {
        auto first = requestLine_.find(' ');
        if (first == std::string::npos) return "";
        auto second = requestLine_.find(' ', first + 1);
        if (second == std::string::npos) return "";
        return requestLine_.substr(first + 1, second - first - 1);
    }

    void Dispatch() {
        http::request_parser<http::empty_body> parser;
        // A little above the scan's own limit, so that ScanHead decides what is too large and not
        // the parser with a plain 400.
        parser.header_limit(static_cast<std::uint32_t>(owner_.limits.maxHeaderBytes + 4));
        parser.eager(false);
        error_code error;
        // Only the head is passed on; what follows it in the buffer may belong to the next
        // request.
        parser.put(asio::buffer(buffer_.data(), headEnd_), error);
        if (error || !parser.is_header_done()) return Refuse(400, HttpListener::kBadRequest);
        const auto& message = parser.get();
        // Bodies are not served: a request that has one is answered and its connection closed unread.
        bool body = parser.chunked() || parser.content_length().value_or(0) > 0;
        // The body's bytes stay unread and would be taken for the next request if the connection
        // were kept.
        bool keepAlive = parser.keep_alive() && !body;
        bool head = message.method() == http::verb::head;
        unsigned version = message.version();
        HttpRequest request;
        request.method = std::string(message.method_string());
        request.target = std::string(message.target());
        // The descriptor stays valid while the handler runs: in the Handling phase no timer is
        // armed and CloseIfWaiting does nothing, so nobody closes the socket.
        int fd = socket_.native_handle();
        request.peerClosed = [fd] { return PeerClosed(fd); };
        // Removes just this head. Pipelined bytes behind it stay, and AwaitRequest takes them up
        // once the answer is written.
        buffer_.erase(0, headEnd_);
        ResetScan();

        phase_ = Phase::Handling;
        waitingSince_ = kBusy;
        // The handler has no deadline here; the next timer is armed when its answer is written.
        CancelTimer();
        owner_.workers->Post(
            [self = shared_from_this(), request = std::move(request), version, keepAlive, head] {
                HttpResponse response;
                try {
                    self->owner_.handler(request, response);
                } catch (...) {
                    // Starts from a fresh response, so headers or a body the handler had set
                    // before throwing do not leak into the error.
                    response = HttpResponse{};
                    response.status = 500;
                    response.body = "error: route: internal failure";
                }
                // Back to the strand: a worker must not touch the socket or the phase itself.
                asio::post(self->socket_.get_executor(),
                           [self, response = std::move(response), version, keepAlive, head]() mutable {
                               self->Answer(std::move(response), version, keepAlive, head);
                           });
            });
    }

    // Answers without involving a worker and then closes, since after a malformed head there is no
    // telling where the next request would start. The callback runs on an I/O thread, and gets an
    // empty target if the request line never ended.
    void Refuse(int status, std::string_view text) {
        if (owner_.refused) owner_.refused(status, requestLineDone_ ? RequestTarget() : "");
        HttpResponse response;
        response.status = status;
        response.body = std::string(text);
        buffer_.clear();
        ResetScan();
        Answer(std::move(response), 11, false, false);
    }

    void Answer(HttpResponse response, unsigned version, bool keepAlive, bool head) {
        phase_ = Phase::Writing;
        waitingSince_ = kBusy;
        ArmTimer(owner_.limits.writeSeconds);
        bool close = !keepAlive || response.cutInHalf || owner_.stopping;
        // async_write only refers to the message, so the callback shares ownership of it until the
        // write is done.
        auto message = std::make_shared<http::response<http::string_body>>();
        message->version(version == 10 ? 10 : 11);
        // Beast throws for a status above 999, and an exception here would escape from an I/O
        // thread.
        message->result(static_cast<unsigned>(std::clamp(response.status, 100, 999)));
        for (const auto& [name, value] : response.headers) message->set(name, value);
        message->set(http::field::content_type, response.contentType);
        message->keep_alive(!close);
        // Set before the body is halved or left out. A cut answer of 100 bytes thus announces 100
        // and sends 50, so the client sees it break off; an answer to HEAD announces the length
        // without a body.
        message->content_length(response.body.size());
        if (response.cutInHalf) response.body.resize(response.body.size() / 2);
        if (!head) message->body() = std::move(response.body);
        bool cut = response.cutInHalf;
        http::async_write(
            socket_, *message,
            [self = shared_from_this(), message, close, cut](const error_code& error, std::size_t) {
                if (self->phase_ == Phase::Closed) return;
                // A cut answer skips the linger and closes at once.
                if (error || cut || self->owner_.stopping) return self->Close();
                if (close) return self->Linger();
                self->AwaitRequest();
            });
    }

    // Sends nothing more, drops what still comes for a while, then closes.
    void Linger() {
        phase_ = Phase::Lingering;
        // A lingering connection counts as waiting, so it can be evicted to make room.
        waitingSince_ = Ticks();
        error_code ignored;
        // Closes only the sending side: the client sees the end of the answer while its own data
        // can still be read.
        socket_.shutdown(tcp::socket::shutdown_send, ignored);
        ArmTimer(kLingerSeconds);
        Drain();
    }

    void Drain() {
        socket_.async_read_some(asio::buffer(chunk_),
                                [self = shared_from_this()](const error_code& error, std::size_t size) {
                                    if (self->phase_ == Phase::Closed) return;
                                    self->drained_ += size;
                                    // The client closing its side arrives as an error too, so a
                                    // well-behaved client ends the linger early.
                                    if (error || self->drained_ > kLingerBytes) return self->Close();
                                    self->Drain();
                                });
    }

    // One timer serves all deadlines, and arming it replaces the previous one. Cancelling cannot
    // recall an expiry whose callback is already queued, so each wait remembers its generation: if
    // wait 1 has expired but wait 2 was armed before its callback ran, 1 no longer matches and is
    // ignored.
    void ArmTimer(double seconds) {
        std::uint64_t generation = ++timerGeneration_;
        timer_.expires_after(Seconds(seconds));
        timer_.async_wait([self = shared_from_this(), generation](const error_code& error) {
            if (error || generation != self->timerGeneration_) return;
            self->Close();
        });
    }
    void CancelTimer() {
        ++timerGeneration_;
        timer_.cancel();
    }

    // These positions count from the front of the buffer, so they have to be reset whenever its
    // front is removed.
    void ResetScan() {
        scanned_ = lineStart_ = headerLines_ = headEnd_ = 0;
        requestLineDone_ = false;
        requestLine_.clear();
    }

    // Safe to repeat: the first call does the work and later ones return, so the table entry is
    // removed once. Pending operations finish with an error afterwards and find the phase Closed.
    void Close() {
        if (phase_ == Phase::Closed) return;
        phase_ = Phase::Closed;
        waitingSince_ = kBusy;
        CancelTimer();
        error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
        buffer_.clear();
        buffer_.shrink_to_fit();
        owner_.Forget(id_);
    }

    HttpListener::Impl& owner_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    std::uint64_t id_;
    Phase phase_ = Phase::Idle;
    // Busy until Begin has run on the strand, so a connection accepted when the table is full is
    // not chosen as its own victim.
    std::atomic<std::int64_t> waitingSince_{kBusy};
    std::uint64_t timerGeneration_ = 0;
    std::array<char, 4096> chunk_{};
    std::string buffer_;  // received and not yet handled
    std::size_t scanned_ = 0;
    std::size_t lineStart_ = 0;
    std::size_t headerLines_ = 0;
    std::size_t headEnd_ = 0;
    bool requestLineDone_ = false;
    std::string requestLine_;
    std::size_t drained_ = 0;
};

}  // namespace

// Picks under the lock, then asks the connection to close itself on its strand. If every
// connection is busy none is picked, and the table may stay above the cap for a while.
void HttpListener::Impl::EvictOldestWaiting() {
    std::shared_ptr<Connection> oldest;
    {
        std::lock_guard lock(mutex);
        std::int64_t since = kBusy;
        for (const auto& [id, weak] : connections) {
            auto connection = weak.lock();
            if (connection && connection->WaitingSince() < since) {
                since = connection->WaitingSince();
                oldest = connection;
            }
        }
    }
    if (oldest) oldest->CloseIfWaiting();
}

// Keeps one accept pending at a time; each completion starts the next, directly or after a pause.
// The new socket gets a strand of its own, so connections run in parallel with each other and with
// accepting.
void HttpListener::Impl::Accept() {
    acceptor.async_accept(asio::make_strand(io), [this](const error_code& error, tcp::socket socket) {
        if (stopping || !acceptor.is_open()) return;
        if (error) {
            // Out of descriptors: make room and try again shortly; anything else, try again.
            if (error == asio::error::no_descriptors || error.value() == ENFILE) EvictOldestWaiting();
            // Without the pause a lasting error would make this loop spin, and the evicted
            // connection needs a moment to give up its descriptor.
            acceptRetry.expires_after(std::chrono::milliseconds(10));
            acceptRetry.async_wait([this](const error_code& cancelled) {
                if (!cancelled) Accept();
            });
            return;
        }
        std::shared_ptr<Connection> connection;
        bool full = false;
        {
            std::lock_guard lock(mutex);
            std::uint64_t id = nextId++;
            connection = std::make_shared<Connection>(*this, std::move(socket), id);
            connections.emplace(id, connection);
            // The new connection is already counted, so with a cap of 8 it is the ninth that
            // causes an eviction.
            full = connections.size() > maxConnections;
        }
        if (full) EvictOldestWaiting();
        connection->Begin();
        Accept();
    });
}

HttpListener::HttpListener(Handler handler, Refusal refused, HttpLimits limits)
    : impl_(std::make_shared<Impl>()) {
    impl_->handler = std::move(handler);
    impl_->refused = std::move(refused);
    impl_->limits = limits;
}

HttpListener::~HttpListener() { Stop(); }

void HttpListener::Start(int port) {
    Impl& s = *impl_;
    std::string where = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": ";
    // Checked before the cast to 16 bits, which would turn 65536 into 0. Port 0 is allowed and
    // lets the system choose.
    if (port < 0 || port > 65535) throw std::runtime_error(where + "not a port");
    error_code error;
    tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port));
    s.acceptor.open(endpoint.protocol(), error);
    // SO_REUSEADDR only: a restart may bind beside connections in TIME_WAIT, but never beside a socket
    // that listens (no SO_REUSEPORT, which would share the port with another server).
    if (!error) s.acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) s.acceptor.bind(endpoint, error);
    if (!error) s.acceptor.listen(s.limits.backlog, error);
    if (error) {
        error_code ignored;
        // Leaves the acceptor closed, so Start can be tried again with another port.
        s.acceptor.close(ignored);
        throw std::runtime_error(where + (error == asio::error::address_in_use ? "in use" : error.message()));
    }
    // Read back from the socket, because for port 0 only the system knows the number.
    s.port = s.acceptor.local_endpoint().port();
    s.workers = std::make_unique<WorkerPool>(std::max<std::size_t>(s.limits.workerThreads, 1));
    s.work.emplace(s.io.get_executor());
    // Called outside the acceptor's strand, which is fine only because no I/O thread runs yet.
    s.Accept();
    for (std::size_t i = 0; i < std::max<std::size_t>(s.limits.ioThreads, 1); ++i)
        s.ioThreads.emplace_back([&s] { s.io.run(); });
}

// Shuts down from the outside in and blocks until every thread is joined, so it must not be called
// from a handler or an I/O thread. Does nothing before Start or when called again.
void HttpListener::Stop() {
    Impl& s = *impl_;
    if (s.ioThreads.empty()) return;
    // Set before anything is closed, so that callbacks already on their way see it and neither
    // accept nor wait for another request.
    s.stopping = true;
    asio::post(s.acceptStrand, [&s] {
        error_code ignored;
        s.acceptor.close(ignored);
        s.acceptRetry.cancel();
    });
    // Shared pointers are collected under the lock and used after it, which keeps the connections
    // alive without holding up Forget.
    std::vector<std::shared_ptr<Connection>> open;
    {
        std::lock_guard lock(s.mutex);
        for (const auto& [id, weak] : s.connections)
            if (auto connection = weak.lock()) open.push_back(connection);
    }
    for (const auto& connection : open) connection->CloseIfWaiting();
    open.clear();
    // Running handlers see the owner's own stop and answer at once; their answers still go out.
    {
        std::unique_lock lock(s.mutex);
        // Leaves time for a full write plus five seconds. The wait is bounded, so a connection
        // that will not finish cannot block Stop here.
        s.drained.wait_for(lock, Seconds(s.limits.writeSeconds + 5), [&] { return s.connections.empty(); });
    }
    // Before the I/O is stopped, because each job ends by posting to it. This joins the workers,
    // so a handler still running is waited for without a limit.
    s.workers->Shutdown();
    s.work.reset();
    // Needed after a timed-out wait: run() would otherwise go on until the remaining operations
    // had finished.
    s.io.stop();
    for (std::thread& thread : s.ioThreads) thread.join();
    s.ioThreads.clear();
}

// The port actually bound, or 0 before a successful Start.
int HttpListener::Port() const { return impl_->port; }

}  // namespace StandIn
