// The multicast delegate every event is: an ordered list of registrations (duplicates allowed) that is
// never changed in place, so a raise walks a snapshot that listeners adding or removing cannot disturb.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>

#include "runtime/Delegate.h"

namespace System {

template <class D>
class Chain;

template <class R, class... Args>
class Chain<Delegate<R, Args...>> {
public:
    using DelegateType = Delegate<R, Args...>;

    // The registrations of a chain at one moment; copying it copies a pointer.
    class Snapshot {
    public:
        Snapshot() noexcept = default;
        Snapshot(const Snapshot&) noexcept = default;
        Snapshot& operator=(const Snapshot&) noexcept = default;
        Snapshot(Snapshot&& other) noexcept
            : _list(std::move(other._list)), _count(std::exchange(other._count, 0)) {}
        Snapshot& operator=(Snapshot&& other) noexcept {
            _list = std::move(other._list);
            _count = std::exchange(other._count, 0);
            return *this;
        }

        const DelegateType* begin() const noexcept { return _list.get(); }
        const DelegateType* end() const noexcept { return _list.get() + _count; }
        std::size_t Count() const noexcept { return _count; }
        bool IsEmpty() const noexcept { return _count == 0; }
        const DelegateType& operator[](std::size_t index) const noexcept { return _list[index]; }

    private:
        friend class Chain;
        Snapshot(std::shared_ptr<const DelegateType[]> list, std::size_t count) noexcept
            : _list(std::move(list)), _count(count) {}

        std::shared_ptr<const DelegateType[]> _list;
        std::size_t _count = 0;
    };

    Chain() noexcept = default;
    Chain(std::initializer_list<DelegateType> registrations) {
        for (const DelegateType& registration : registrations) Add(registration);
    }
    Chain(const Chain&) noexcept = default;
    Chain& operator=(const Chain&) noexcept = default;
    Chain(Chain&& other) noexcept : _list(std::move(other._list)), _count(std::exchange(other._count, 0)) {}
    Chain& operator=(Chain&& other) noexcept {
        _list = std::move(other._list);
        _count = std::exchange(other._count, 0);
        return *this;
    }

    // Appends; a null delegate is ignored.
    void Add(const DelegateType& registration) {
        if (registration.IsNull()) return;
        auto list = std::make_shared<DelegateType[]>(_count + 1);
        for (std::size_t i = 0; i < _count; ++i) list[i] = _list[i];
        list[_count] = registration;
        Replace(std::move(list), _count + 1);
    }

    // Takes out the most recent registration equal to the given one; an absent one is ignored.
    void Remove(const DelegateType& registration) {
        std::size_t index = _count;
        while (index > 0 && !(_list[index - 1] == registration)) --index;
        if (index == 0) return;
        const std::size_t removed = index - 1;
        if (_count == 1) {
            Replace(nullptr, 0);
            return;
        }
        auto list = std::make_shared<DelegateType[]>(_count - 1);
        for (std::size_t i = 0, j = 0; i < _count; ++i) {
            if (i != removed) list[j++] = _list[i];
        }
        Replace(std::move(list), _count - 1);
    }

    bool IsEmpty() const noexcept { return _count == 0; }
    std::size_t Count() const noexcept { return _count; }

    Snapshot GetSnapshot() const noexcept { return Snapshot(_list, _count); }

    // Calls every registration of the chain as it is now, in order; the first exception propagates and
    // the rest are not called. The arguments are taken once, so a listener cannot change what the next
    // one receives. Returns the last result, or R's default for an empty chain.
    R Invoke(Args... arguments) const {
        const std::size_t count = _count;
        if (count == 0) return R();
        // Pinned: a listener may change or destroy this chain while the raise runs.
        const std::shared_ptr<const DelegateType[]> pinned = _list;
        const DelegateType* registrations = pinned.get();
        for (std::size_t i = 0; i + 1 < count; ++i) registrations[i](arguments...);
        return registrations[count - 1](arguments...);
    }

    friend bool operator==(const Chain& a, const Chain& b) noexcept {
        if (a._count != b._count) return false;
        for (std::size_t i = 0; i < a._count; ++i) {
            if (!(a._list[i] == b._list[i])) return false;
        }
        return true;
    }

private:
    void Replace(std::shared_ptr<const DelegateType[]> list, std::size_t count) noexcept {
        _list = std::move(list);
        _count = count;
    }

    std::shared_ptr<const DelegateType[]> _list;
    std::size_t _count = 0;
};

}  // namespace System
