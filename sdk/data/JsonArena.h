// The memory of one parsed JSON document's containers: every array's and object's shared_ptr control
// block, container, first slots and elements are cut from a few large chunks instead of one allocation
// each. Each block and each item allocator that refers to the arena counts as a user; the last one to go
// frees the chunks, so a child handle kept after the rest of its document is gone keeps the arena alive.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Zorv::Ostrel::Tools {

class JsonArena {
public:
    // A new open arena whose first chunk (in the same allocation as the arena itself) holds about
    // firstChunkBytes, held by its creator until Close.
    static JsonArena* Create(std::size_t firstChunkBytes);

    JsonArena(const JsonArena&) = delete;
    JsonArena& operator=(const JsonArena&) = delete;

    // While open, only the creator's thread uses the arena (nothing in it is reachable from elsewhere),
    // so the counts are plain; Close hands them to the atomic count that any thread may release.
    bool IsOpen() const noexcept { return _open; }
    // bytes of memory aligned like anything operator new returns, counted as one more user. Open only.
    void* Allocate(std::size_t bytes);
    // The same, not counted: for memory that belongs to a user already counted. Open only.
    void* AllocateUncounted(std::size_t bytes);
    // Whether block lies in this arena's chunks.
    bool Owns(const void* block) const noexcept;
    void AddUser() noexcept;
    // Gives back one user; the last one frees the arena.
    void Release() noexcept;
    // Ends the creator's hold and closes the arena to allocation; frees it when it has no users.
    void Close() noexcept;

private:
    struct Chunk;
    static constexpr std::size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

    JsonArena(char* first, std::size_t firstBytes) noexcept;
    ~JsonArena();
    void Free() noexcept;
    [[gnu::noinline]] void* AllocateInNewChunk(std::size_t bytes);

    bool _open = true;
    // The users while open.
    std::int64_t _openUsers = 0;
    std::atomic<std::int64_t> _users{0};
    char* _next;
    char* _limit;
    char* const _firstBegin;
    char* const _firstEnd;
    // Chunks after the first, newest first.
    Chunk* _chunks = nullptr;
    std::size_t _lastChunkBytes;
};

}  // namespace Zorv::Ostrel::Tools
