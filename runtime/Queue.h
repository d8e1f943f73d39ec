// First-in first-out collection with the platform's Queue`1 surface; enumeration (and so the JSON codec's
// array order) runs from the front.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/ContainerAccess.h"
#include "runtime/Exception.h"

namespace System {

template <class T>
class Queue {
public:
    using value_type = T;
    using const_iterator = typename std::deque<T>::const_iterator;

    Queue() = default;
    // Enqueues the items in the given order, so the first one is at the front.
    Queue(std::initializer_list<T> items) : _items(items) {}

    std::size_t Count() const { return _items.size(); }
    bool IsEmpty() const { return _items.empty(); }
    void Clear() { _items.clear(); }
    bool Contains(const T& item) const {
        return std::find(_items.begin(), _items.end(), item) != _items.end();
    }

    void Enqueue(const T& item) { _items.push_back(item); }
    void Enqueue(T&& item) { _items.push_back(std::move(item)); }
    template <class... Args>
    T& Emplace(Args&&... args) {
        return _items.emplace_back(std::forward<Args>(args)...);
    }

    // InvalidOperationException "Queue empty." when there is nothing to take.
    T Dequeue() {
        ThrowIfEmpty();
        T front = std::move(_items.front());
        _items.pop_front();
        return front;
    }
    const T& Peek() const {
        ThrowIfEmpty();
        return _items.front();
    }
    T& Peek() {
        ThrowIfEmpty();
        return _items.front();
    }
    std::optional<T> TryDequeue() {
        if (_items.empty()) return std::nullopt;
        T front = std::move(_items.front());
        _items.pop_front();
        return std::optional<T>(std::move(front));
    }
    std::optional<T> TryPeek() const {
        if (_items.empty()) return std::nullopt;
        return _items.front();
    }

    // Front first.
    const_iterator begin() const { return _items.cbegin(); }
    const_iterator end() const { return _items.cend(); }
    std::vector<T> ToArray() const { return {begin(), end()}; }

    friend bool operator==(const Queue&, const Queue&) = default;

private:
    void ThrowIfEmpty() const {
        if (_items.empty()) throw InvalidOperationException("Queue empty.");
    }

    std::deque<T> _items;
};

// Known to the type information as Queue`1; reading an array back enqueues in order, so the order
// survives a round trip.
template <class T>
struct ContainerTraits<Queue<T>> {
    static constexpr ContainerKind kind = ContainerKind::Queue;
    static constexpr std::string_view genericName = "System.Collections.Generic.Queue`1";
    using Element = T;
    static void Add(Queue<T>& queue, T&& item) { queue.Enqueue(std::move(item)); }
    template <class F>
    static void ForEach(const Queue<T>& queue, F&& visit) {
        for (const T& item : queue) visit(item);
    }
};

}  // namespace System
