// A scripted input run as text, one event per line `TIME VERB ARGS`, parsed into timed actions that
// ScriptPlayer replays frame by frame. Every fault is reported as "FILE:LINE: message" before anything runs.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/ScriptAction.h"

namespace Engine {

class InputScript {
public:
    // Scripts come from outside: bounded in size, line length (UTF-8 characters) and time.
    static constexpr std::size_t kMaxBytes = 1024 * 1024;
    static constexpr std::size_t kMaxLineCharacters = 4096;
    static constexpr double kMaxSeconds = 24 * 60 * 60;
    static constexpr std::size_t kMaxShotName = 64;

    // FormatException with "FILE:LINE: message" for the first bad line ("FILE: message" for the whole text).
    static InputScript Parse(std::string_view text, std::string fileName);
    // IOException when the file cannot be read; FormatException as Parse, with the path as FILE.
    static InputScript Load(const std::filesystem::path& path);

    // [A-Za-z0-9_-]{1,64}: the name never leaves the screenshot folder.
    static bool IsValidShotName(std::string_view name);

    const std::string& FileName() const { return _fileName; }
    const std::vector<ScriptAction>& Actions() const { return _actions; }

private:
    std::string _fileName;
    std::vector<ScriptAction> _actions;
};

}  // namespace Engine
