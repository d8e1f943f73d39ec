// An append-only JSON-lines file in a folder under the data folder (created at first write): each line is
// flushed as written, and a line that would take the file past 4 MiB first moves it to NAME.1 (one old
// file kept). Write failures give one console warning ("<writer> dropped a record: ...") until a write
// succeeds again; the line is dropped and nothing is thrown. Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace Engine {

class JsonLinesFile {
public:
    static constexpr std::uint64_t kRotationBytes = 4u * 1024u * 1024u;

    // `folder` is relative to the data folder ("analytics"); `writer` names who lost a line in the
    // warning ("Analytics stand-in").
    JsonLinesFile(std::string folder, std::string fileName, std::string writer)
        : _folder(std::move(folder)), _fileName(std::move(fileName)), _writer(std::move(writer)) {}
    ~JsonLinesFile() { Close(); }
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;

    // `line` without its line break.
    void Append(std::string_view line);
    void Close();
    // <data folder>/<folder>/<fileName>, whether or not it exists yet; throws what DataFolder throws.
    std::string Path() const;

private:
    bool Open(const std::string& path);
    void Warn(const std::string& what);

    std::string _folder;
    std::string _fileName;
    std::string _writer;
    std::string _openPath;
    std::string _openFolder;  // the data folder _openPath lies in
    std::FILE* _file = nullptr;
    std::uint64_t _size = 0;
    bool _warned = false;
};

}  // namespace Engine
