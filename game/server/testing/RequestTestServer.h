// Test support: a loopback HTTP server on a free port that answers every GET with what the test set
// (a status and body, or a hold until released) and records each target it saw. Stands in for the
// game-server stand-in where a test needs only the transport.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RequestTestServer {
public:
    struct Answer {
        int status = 200;
        std::string body = "{}";
        std::string contentType = "application/json";
        // No answer until Release() (or the server stops).
        bool hold = false;
    };

    RequestTestServer() {
        _server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Answer answer;
            {
                std::unique_lock lock(_mutex);
                _targets.push_back(request.target);
                answer = _answer;
                if (answer.hold) {
                    ++_held;
                    const std::uint64_t release = _releases;
                    // Bounded, so a test that forgets to release cannot hang the suite.
                    _changed.wait_for(lock, std::chrono::seconds(30),
                                      [&] { return _releases != release || _stopping; });
                    --_held;
                    answer = _releasedAnswer;
                    _changed.notify_all();
                }
            }
            response.status = answer.status;
            response.set_content(answer.body, answer.contentType);
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!_server.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
    ~RequestTestServer() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _changed.notify_all();
        _server.stop();
        if (_thread.joinable()) _thread.join();
    }
    RequestTestServer(const RequestTestServer&) = delete;
    RequestTestServer& operator=(const RequestTestServer&) = delete;

    bool IsRunning() const { return _port > 0 && _server.is_running(); }
    int Port() const { return _port; }
    // The endpoint format the client is given: "http://127.0.0.1:<port>/{0}".
    std::string EndPoint() const { return "http://127.0.0.1:" + std::to_string(_port) + "/{0}"; }

    // The answer for every later request.
    void SetAnswer(Answer answer) {
        std::lock_guard lock(_mutex);
        _answer = std::move(answer);
    }
    // Answers every held request with 200 and "{}".
    void Release() { Release(Answer{200, "{}", "application/json", false}); }
    // Answers every held request with `answer` (not held). Returns once every held request has been let
    // go, so a frame step after it waits for their answers.
    void Release(Answer answer) {
        std::unique_lock lock(_mutex);
        answer.hold = false;
        _releasedAnswer = std::move(answer);
        ++_releases;
        _changed.notify_all();
        _changed.wait_for(lock, std::chrono::seconds(5), [this] { return _held == 0; });
    }
    int HeldCount() const {
        std::lock_guard lock(_mutex);
        return _held;
    }
    // Every request target seen ("/en/info.php?&udid=..."), in arrival order.
    std::vector<std::string> Targets() const {
        std::lock_guard lock(_mutex);
        return _targets;
    }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    Answer _answer;
    Answer _releasedAnswer;
    std::vector<std::string> _targets;
    int _held = 0;
    std::uint64_t _releases = 0;
    bool _stopping = false;
};
