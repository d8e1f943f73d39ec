/*
 * Hands out aligned blocks by moving a pointer through chunks, and frees them all together once
 * the last user is gone. The arena object sits at the head of its own first chunk, so Create needs
 * one allocation. While the arena is open, users are counted in the plain _openUsers, which is
 * meant for one thread; Close moves that count into the atomic _users, and from then on AddUser
 * and Release may come from several threads.
 */
#include "sdk/data/JsonArena.h"

#include <algorithm>
#include <functional>
#include <new>

namespace Zorv::Ostrel::Tools {

namespace {

// Rounds up to a multiple of alignment: 13 bytes at 8 give 20 / 8 * 8 = 16, and 0 stays 0.
constexpr std::size_t RoundUp(std::size_t bytes, std::size_t alignment) noexcept {
    return (bytes + alignment - 1) / alignment * alignment;
}

// Chunks after the first never start smaller than this.
constexpr std::size_t kMinimumChunkBytes = 4096;

// Whether block lies in [begin, end), compared as addresses of unrelated objects may be.
bool Within(const void* block, const char* begin, const char* end) noexcept {
    return !std::less<const void*>()(block, begin) && std::less<const void*>()(block, end);
}

}  // namespace

struct JsonArena::Chunk {
    Chunk* next;
    std::size_t bytes;  // after the header
};

JsonArena* JsonArena::Create(std::size_t firstChunkBytes) {
    const std::size_t head = RoundUp(sizeof(JsonArena), kAlignment);
    const std::size_t firstBytes = RoundUp(firstChunkBytes, kAlignment);
    char* const block = static_cast<char*>(::operator new(head + firstBytes));
    return ::new (static_cast<void*>(block)) JsonArena(block + head, firstBytes);
}

JsonArena::JsonArena(char* first, std::size_t firstBytes) noexcept
    : _next(first),
      _limit(first + firstBytes),
      _firstBegin(first),
      _firstEnd(first + firstBytes),
      _lastChunkBytes(firstBytes) {}

JsonArena::~JsonArena() {
    for (Chunk* chunk = _chunks; chunk != nullptr;) {
        Chunk* const next = chunk->next;
        ::operator delete(static_cast<void*>(chunk));
        chunk = next;
    }
}

void JsonArena::Free() noexcept {
    // The destructor is called by hand because the object was built in raw memory; it frees the
    // later chunks, and the first goes with this.
    this->~JsonArena();
    ::operator delete(static_cast<void*>(this));
}

void* JsonArena::Allocate(std::size_t bytes) {
    void* const block = AllocateUncounted(bytes);
    ++_openUsers;
    return block;
}

void* JsonArena::AllocateUncounted(std::size_t bytes) {
    bytes = RoundUp(bytes, kAlignment);
    if (static_cast<std::size_t>(_limit - _next) >= bytes) {
        void* const block = _next;
        _next += bytes;
        return block;
    }
    return AllocateInNewChunk(bytes);
}

// After a first chunk of 1024 bytes, small requests get chunks of 4096, then 8192. What was left
// of the previous chunk stays unused.
void* JsonArena::AllocateInNewChunk(std::size_t bytes) {
    const std::size_t head = RoundUp(sizeof(Chunk), kAlignment);
    // Each chunk doubles the last, so a document far larger than its guess still takes few.
    const std::size_t chunkBytes = std::max({bytes, 2 * _lastChunkBytes, kMinimumChunkBytes});
    char* const raw = static_cast<char*>(::operator new(head + chunkBytes));
    _chunks = ::new (static_cast<void*>(raw)) Chunk{_chunks, chunkBytes};
    _lastChunkBytes = chunkBytes;
    _next = raw + head + bytes;
    _limit = raw + head + chunkBytes;
    return raw + head;
}

bool JsonArena::Owns(const void* block) const noexcept {
    if (Within(block, _firstBegin, _firstEnd)) return true;
    const std::size_t head = RoundUp(sizeof(Chunk), kAlignment);
    for (const Chunk* chunk = _chunks; chunk != nullptr; chunk = chunk->next) {
        const char* const begin = reinterpret_cast<const char*>(chunk) + head;
        if (Within(block, begin, begin + chunk->bytes)) return true;
    }
    return false;
}

void JsonArena::AddUser() noexcept {
    if (_open) {
        ++_openUsers;
    } else {
        _users.fetch_add(1, std::memory_order_relaxed);
    }
}

void JsonArena::Release() noexcept {
    if (_open) {
        --_openUsers;
        return;
    }
    // acq_rel lets the last user see the other users' writes before it frees the memory.
    if (_users.fetch_sub(1, std::memory_order_acq_rel) == 1) Free();
}

void JsonArena::Close() noexcept {
    _open = false;
    // Without users no Release would follow to free the arena, so it goes here and must not be
    // touched after Close.
    if (_openUsers == 0) {
        Free();
        return;
    }
    _users.store(_openUsers, std::memory_order_release);
}

}  // namespace Zorv::Ostrel::Tools
