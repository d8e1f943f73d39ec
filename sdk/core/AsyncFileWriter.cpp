/*
 * Runs a blocking POSIX write on the shared thread pool. The worker opens the file, locks it,
 * truncates it, writes the bytes in chunks and flushes them, and a step that fails throws an
 * `IOException` with the path and the system's error text.
 */
#include "sdk/core/AsyncFileWriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/Exception.h"
#include "runtime/ThreadPool.h"

namespace Zorv::Ostrel::Core::Tools {
namespace {

constexpr std::size_t kBufferSize = 4096;

[[noreturn]] void Fail(const std::string& path, const char* what, int error) {
    throw System::IOException(std::string(what) + " '" + path + "': " + std::strerror(error));
}

// Closes the descriptor whatever happens to the write.
class FileHandle {
public:
    explicit FileHandle(int descriptor) : _descriptor(descriptor) {}
    ~FileHandle() {
        // A failed `open` leaves -1, which must not reach `close`.
        if (_descriptor >= 0) ::close(_descriptor);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int Get() const { return _descriptor; }

private:
    int _descriptor;
};

void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // No `O_TRUNC` here: it would wipe the file before the lock is held, even when another writer
    // owns it.
    FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    if (file.Get() < 0) Fail(path, "Cannot open", errno);
    // No sharing: another writer holding the file makes this one fail rather than interleave.
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) Fail(path, "Cannot lock", errno);
    if (::ftruncate(file.Get(), 0) != 0) Fail(path, "Cannot truncate", errno);
    std::size_t written = 0;
    while (written < bytes.size()) {
        // 10000 bytes go out as 4096, 4096 and 1808; a short write just moves `written` less.
        const std::size_t chunk = std::min(kBufferSize, bytes.size() - written);
        const ssize_t result = ::write(file.Get(), bytes.data() + written, chunk);
        if (result < 0) {
            // Interrupted before writing anything, so the same chunk is tried again.
            if (errno == EINTR) continue;
            Fail(path, "Cannot write", errno);
        }
        written += static_cast<std::size_t>(result);
    }
    if (::fsync(file.Get()) != 0) Fail(path, "Cannot flush", errno);
}

}  // namespace

System::Task AsyncFileWriter::WriteAllBytesAsync(std::string path, std::vector<std::uint8_t> bytes) {
    return System::ThreadPool::Shared().Run(
        [path = std::move(path), bytes = std::move(bytes)] { WriteAll(path, bytes); });
}

}  // namespace Zorv::Ostrel::Core::Tools
