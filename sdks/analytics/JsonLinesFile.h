// An append-only JSON-lines file in the analytics folder: each line is flushed as written, and a line that
// would take the file past 4 MiB first moves it to NAME.1 (one old file kept). Write failures give one
// console warning until a write succeeds again; the line is dropped and nothing is thrown.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace Sdks::Analytics::Internal {

class JsonLinesFile {
public:
    static constexpr std::uint64_t kRotationBytes = 4u * 1024u * 1024u;

    explicit JsonLinesFile(std::string fileName) : _fileName(std::move(fileName)) {}
    ~JsonLinesFile() { Close(); }
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;

    // `line` without its line break.
    void Append(std::string_view line);
    void Close();

private:
    bool Open(const std::string& path);
    void Warn(const std::string& what);

    std::string _fileName;
    std::string _openPath;
    std::FILE* _file = nullptr;
    std::uint64_t _size = 0;
    bool _warned = false;
};

}  // namespace Sdks::Analytics::Internal
