/*
 * Appends lines to a file kept open between calls, with its size tracked in memory. Append works
 * out the path anew each time, reopens if it changed, moves a full file aside, then writes and
 * flushes.
 */
#include "sdks/analytics/JsonLinesFile.h"

#include <filesystem>
#include <system_error>

#include "engine/Console.h"
#include "sdks/analytics/AnalyticsFolder.h"

namespace Sdks::Analytics::Internal {

void JsonLinesFile::Append(std::string_view line) {
    std::string path;
    try {
        path = AnalyticsFolder::File(_fileName);
    } catch (const std::exception& error) {
        Warn(error.what());
        return;
    }
    // The data folder may change between calls (tests, a host's --data-dir).
    if (_file && path != _openPath) Close();
    if (!_file && !Open(path)) return;
    const std::uint64_t lineBytes = line.size() + 1;
    // With 4194300 bytes held, a 10-byte line would make 4194311, past 4194304, so the file moves
    // first. An empty file never moves, so a line longer than the limit is still written.
    if (_size > 0 && _size + lineBytes > kRotationBytes) {
        Close();
        std::error_code error;
        std::filesystem::rename(path, path + ".1", error);
        if (error) {
            Warn("could not move " + path + " aside: " + error.message());
            // The file stays closed here, so the next Append opens and measures it again.
            return;
        }
        if (!Open(path)) return;
    }
    if (std::fwrite(line.data(), 1, line.size(), _file) != line.size() || std::fputc('\n', _file) == EOF ||
        std::fflush(_file) != 0) {
        Warn("could not write " + path);
        Close();  // the size is unknown now; reopening measures it again
        return;
    }
    _size += lineBytes;
    // Only a complete write clears the flag, so a lasting failure warns once.
    _warned = false;
}

void JsonLinesFile::Close() {
    if (_file) std::fclose(_file);
    _file = nullptr;
    _openPath.clear();
    _size = 0;
}

bool JsonLinesFile::Open(const std::string& path) {
    _file = std::fopen(path.c_str(), "ab");
    if (!_file) {
        Warn("could not open " + path);
        return false;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    _size = error ? 0 : size;
    _openPath = path;
    return true;
}

void JsonLinesFile::Warn(const std::string& what) {
    if (_warned) return;
    _warned = true;
    Engine::Console::Warning("Analytics stand-in dropped a record: " + what);
}

}  // namespace Sdks::Analytics::Internal
