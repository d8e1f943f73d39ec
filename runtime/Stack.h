// Last-in first-out collection with the platform's Stack`1 surface; enumeration (and so the JSON codec's
// array order) runs from the top down.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/ContainerAccess.h"
#include "runtime/Exception.h"

namespace System {

template <class T>
class Stack {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_reverse_iterator;

    Stack() = default;
    // Pushes the items in the given order, so the last one ends on top.
    Stack(std::initializer_list<T> items) : _items(items) {}

    std::size_t Count() const { return _items.size(); }
    bool IsEmpty() const { return _items.empty(); }
    void Clear() { _items.clear(); }
    bool Contains(const T& item) const {
        return std::find(_items.begin(), _items.end(), item) != _items.end();
    }

    void Push(const T& item) { _items.push_back(item); }
    void Push(T&& item) { _items.push_back(std::move(item)); }
    template <class... Args>
    T& Emplace(Args&&... args) {
        return _items.emplace_back(std::forward<Args>(args)...);
    }

    // InvalidOperationException "Stack empty." when there is nothing to take.
    T Pop() {
        ThrowIfEmpty();
        T top = std::move(_items.back());
        _items.pop_back();
        return top;
    }
    const T& Peek() const {
        ThrowIfEmpty();
        return _items.back();
    }
    T& Peek() {
        ThrowIfEmpty();
        return _items.back();
    }
    std::optional<T> TryPop() {
        if (_items.empty()) return std::nullopt;
        T top = std::move(_items.back());
        _items.pop_back();
        return std::optional<T>(std::move(top));
    }
    std::optional<T> TryPeek() const {
        if (_items.empty()) return std::nullopt;
        return _items.back();
    }

    // Top first.
    const_iterator begin() const { return _items.crbegin(); }
    const_iterator end() const { return _items.crend(); }
    // Top first, as enumeration.
    std::vector<T> ToArray() const { return {begin(), end()}; }

    friend bool operator==(const Stack&, const Stack&) = default;

private:
    void ThrowIfEmpty() const {
        if (_items.empty()) throw InvalidOperationException("Stack empty.");
    }

    std::vector<T> _items;  // bottom first
};

// Known to the type information as Stack`1. Reading an array back pushes its items in order, so a stack
// written top first and read again comes back upside down, as on the platform.
template <class T>
struct ContainerTraits<Stack<T>> {
    static constexpr ContainerKind kind = ContainerKind::Stack;
    static constexpr std::string_view genericName = "System.Collections.Generic.Stack`1";
    using Element = T;
    static void Add(Stack<T>& stack, T&& item) { stack.Push(std::move(item)); }
    template <class F>
    static void ForEach(const Stack<T>& stack, F&& visit) {
        for (const T& item : stack) visit(item);
    }
};

}  // namespace System
