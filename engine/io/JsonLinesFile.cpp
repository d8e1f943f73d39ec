/*
 * Appends lines to a file that stays open between calls. Each Append goes through the same stages:
 * drop a file that lies in a former data folder, open one if needed, move a full one aside, then
 * write and flush. A failure at a stage warns and gives up the line, and the next call tries
 * again. Open sets the path and size but not `_openFolder`, which the caller must set after it
 * succeeds.
 */
#include "engine/io/JsonLinesFile.h"

#include <filesystem>
#include <system_error>

#include "engine/Application.h"
#include "engine/Console.h"

namespace Engine {

std::string JsonLinesFile::Path() const {
    return Application::DataFolder() + "/" + _folder + "/" + _fileName;
}

void JsonLinesFile::Append(std::string_view line) {
    // The data folder may change between calls (tests, a host's --data-dir): the open file is used only
    // while it is still the one the folder names.
    if (_file) {
        bool current = false;
        try {
            // If DataFolder throws, `current` stays false and the file is closed; the block below
            // then asks again and reports the error.
            current = Application::DataFolder() == _openFolder;
        } catch (const std::exception&) {
        }
        if (!current) Close();
    }
    if (!_file) {
        try {
            std::string dataFolder = Application::DataFolder();
            const std::string folder = dataFolder + "/" + _folder;
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            if (error || !std::filesystem::is_directory(folder, error)) {
                Warn("could not create the folder '" + folder + "'");
                return;
            }
            if (!Open(folder + "/" + _fileName)) return;
            _openFolder = std::move(dataFolder);
        } catch (const std::exception& error) {
            Warn(error.what());
            return;
        }
    }
    const std::uint64_t lineBytes = line.size() + 1;
    // The first condition lets a line longer than the limit into an empty file, rather than moving
    // an empty file aside.
    if (_size > 0 && _size + lineBytes > kRotationBytes) {
        // Copied first because Close clears both members.
        std::string dataFolder = _openFolder;
        const std::string path = _openPath;
        Close();
        std::error_code error;
        std::filesystem::rename(path, path + ".1", error);
        if (error) {
            Warn("could not move " + path + " aside: " + error.message());
            return;
        }
        if (!Open(path)) return;
        _openFolder = std::move(dataFolder);
    }
    if (std::fwrite(line.data(), 1, line.size(), _file) != line.size() || std::fputc('\n', _file) == EOF ||
        std::fflush(_file) != 0) {
        Warn("could not write " + _openPath);
        Close();  // the size is unknown now; reopening measures it again
        return;
    }
    _size += lineBytes;
    _warned = false;
}

void JsonLinesFile::Close() {
    if (_file) std::fclose(_file);
    _file = nullptr;
    _openPath.clear();
    _openFolder.clear();
    _size = 0;
}

bool JsonLinesFile::Open(const std::string& path) {
    _file = std::fopen(path.c_str(), "ab");
    if (!_file) {
        Warn("could not open " + path);
        return false;
    }
    std::error_code error;
    // Counts what earlier runs left in the file, so the limit applies to the whole file and not
    // just to this object's lines.
    const auto size = std::filesystem::file_size(path, error);
    _size = error ? 0 : size;
    _openPath = path;
    return true;
}

void JsonLinesFile::Warn(const std::string& what) {
    // Only a successful Append clears the flag, so the losses that follow the first one are
    // silent.
    if (_warned) return;
    _warned = true;
    Console::Warning(_writer + " dropped a record: " + what);
}

}  // namespace Engine
