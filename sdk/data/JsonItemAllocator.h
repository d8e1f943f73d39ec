// The allocator of JsonObject::Array's elements: the heap for arrays built in code, the document's arena
// for the arrays the parser reads. An arena-backed array grows onto the heap once its parse is over, and
// every allocator that refers to an arena keeps it alive, so elements moved out with their array stay
// valid after the document's handles are gone. A copied array always takes the heap.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "sdk/data/JsonArena.h"

namespace Zorv::Ostrel::Tools {

template <class T>
class JsonItemAllocator {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    JsonItemAllocator() noexcept = default;
    explicit JsonItemAllocator(JsonArena* arena) noexcept : _arena(arena) {
        if (_arena != nullptr) _arena->AddUser();
    }
    JsonItemAllocator(const JsonItemAllocator& other) noexcept : JsonItemAllocator(other._arena) {}
    template <class U>
    JsonItemAllocator(const JsonItemAllocator<U>& other) noexcept : JsonItemAllocator(other.Arena()) {}
    JsonItemAllocator& operator=(const JsonItemAllocator& other) noexcept {
        JsonItemAllocator copy(other);
        std::swap(_arena, copy._arena);
        return *this;
    }
    ~JsonItemAllocator() {
        if (_arena != nullptr) _arena->Release();
    }

    JsonItemAllocator select_on_container_copy_construction() const noexcept { return JsonItemAllocator(); }

    T* allocate(std::size_t count) {
        if (_arena != nullptr && _arena->IsOpen()) {
            static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
            return static_cast<T*>(_arena->AllocateUncounted(count * sizeof(T)));
        }
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* block, std::size_t count) noexcept {
        if (_arena != nullptr && _arena->Owns(block)) return;
        std::allocator<T>().deallocate(block, count);
    }

    JsonArena* Arena() const noexcept { return _arena; }

    template <class U>
    bool operator==(const JsonItemAllocator<U>& other) const noexcept {
        return _arena == other.Arena();
    }

private:
    JsonArena* _arena = nullptr;
};

}  // namespace Zorv::Ostrel::Tools
