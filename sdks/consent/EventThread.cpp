/*
 * Delivers consent events to listeners on a worker thread, in the order they were raised. Raise
 * queues an event and starts the worker if there is none; Run takes events one at a time and calls
 * the listeners without holding the lock. Two running counts, of events raised and events
 * finished, let WaitForEvents tell when delivery has caught up. One mutex guards the queue, the
 * listeners and the counts, and one condition variable serves worker and waiters alike.
 */
#include "sdks/consent/EventThread.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/Console.h"

namespace Sdks::Consent::Internal {

EventThread::~EventThread() { Stop(); }

void EventThread::AddListener(std::shared_ptr<EventListener> listener) {
    if (!listener) return;
    std::lock_guard lock(_mutex);
    if (std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end()) {
        _listeners.push_back(std::move(listener));
    }
}

// A delivery under way works on its own copy of the list, so a removed listener may still hear
// that event.
void EventThread::RemoveListener(const std::shared_ptr<EventListener>& listener) {
    std::lock_guard lock(_mutex);
    const auto found = std::find(_listeners.begin(), _listeners.end(), listener);
    if (found != _listeners.end()) _listeners.erase(found);
}

void EventThread::ClearListeners() {
    std::lock_guard lock(_mutex);
    _listeners.clear();
}

void EventThread::Raise(EventKind kind, std::string message) {
    std::lock_guard lock(_mutex);
    _queue.push_back({kind, std::move(message)});
    ++_raised;
    if (!_worker.joinable()) {
        _stopping = false;
        _worker = std::thread([this] { Run(); });
    }
    _changed.notify_all();
}

void EventThread::WaitForEvents() {
    std::unique_lock lock(_mutex);
    // Fixed on entry, so later events do not prolong the wait. Must not be called from a listener:
    // the event being delivered is not counted as finished until its listeners return.
    const std::uint64_t target = _raised;
    _changed.wait(lock, [&] { return _finished >= target || !_worker.joinable(); });
}

void EventThread::Stop() {
    std::thread worker;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        // Dropped events count as finished, which frees the waiters. With 5 raised, 2 finished and
        // 1 being delivered, the 2 in the queue make 4 and the worker's own count makes 5.
        _finished += _queue.size();
        _queue.clear();
        worker = std::move(_worker);
        _changed.notify_all();
    }
    // Joined without the lock, which the worker needs to finish its event.
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
    std::lock_guard lock(_mutex);
    _finished = _raised;
    _changed.notify_all();
}

void EventThread::Run() {
    std::unique_lock lock(_mutex);
    while (true) {
        _changed.wait(lock, [&] { return _stopping || !_queue.empty(); });
        if (_stopping) return;
        const Event event = std::move(_queue.front());
        _queue.pop_front();
        // The copy keeps the listeners alive and lets them add, remove or raise during the
        // delivery, when the lock is free.
        const std::vector<std::shared_ptr<EventListener>> listeners = _listeners;
        lock.unlock();
        for (const std::shared_ptr<EventListener>& listener : listeners) Deliver(*listener, event);
        lock.lock();
        ++_finished;
        _changed.notify_all();
    }
}

void EventThread::Deliver(const EventListener& listener, const Event& event) {
    // A listener that throws is reported; the others still hear the event.
    try {
        switch (event.kind) {
            case EventKind::Ready:
                if (listener.ready) listener.ready();
                break;
            case EventKind::Error:
                if (listener.error) listener.error(event.message);
                break;
            case EventKind::NoticeShown:
                if (listener.noticeShown) listener.noticeShown();
                break;
            case EventKind::NoticeHidden:
                if (listener.noticeHidden) listener.noticeHidden();
                break;
            case EventKind::PreferencesShown:
                if (listener.preferencesShown) listener.preferencesShown();
                break;
            case EventKind::PreferencesHidden:
                if (listener.preferencesHidden) listener.preferencesHidden();
                break;
            case EventKind::ConsentChanged:
                if (listener.consentChanged) listener.consentChanged();
                break;
        }
    } catch (...) {
        // An exception that left the thread's function would end the program.
        Engine::Console::Exception(std::current_exception());
    }
}

}  // namespace Sdks::Consent::Internal
