// The platform's own thread: events are queued in the order they are raised and a worker delivers each
// to a snapshot of the listeners taken when its turn comes. WaitForEvents is the barrier tests (and
// Reset) use: it returns once everything raised before the call has been delivered.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdks/consent/ConsentPlatform.h"

namespace Sdks::Consent::Internal {

enum class EventKind {
    Ready,
    Error,
    NoticeShown,
    NoticeHidden,
    PreferencesShown,
    PreferencesHidden,
    ConsentChanged
};

class EventThread {
public:
    EventThread() = default;
    ~EventThread();
    EventThread(const EventThread&) = delete;
    EventThread& operator=(const EventThread&) = delete;

    // A listener object is held once; null and unknown ones are ignored.
    void AddListener(std::shared_ptr<EventListener> listener);
    void RemoveListener(const std::shared_ptr<EventListener>& listener);
    void ClearListeners();

    // Queues the event; the worker starts with the first one.
    void Raise(EventKind kind, std::string message = {});
    // Not from a listener: the worker would wait on itself.
    void WaitForEvents();
    // Drops what is still queued and joins the worker; the next Raise starts a new one.
    void Stop();

private:
    struct Event {
        EventKind kind;
        std::string message;
    };

    void Run();
    static void Deliver(const EventListener& listener, const Event& event);

    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Event> _queue;
    std::vector<std::shared_ptr<EventListener>> _listeners;
    std::uint64_t _raised = 0;
    std::uint64_t _finished = 0;
    bool _stopping = false;
    std::thread _worker;
};

}  // namespace Sdks::Consent::Internal
