// The system clipboard as text: the desktop's (through SDL) when a video subsystem is up, else a
// process-local one, which is also what tests set.
#pragma once

#include <string>

namespace Engine {

class Clipboard {
public:
    Clipboard() = delete;

    // UTF-8; empty when the clipboard holds no text.
    static std::string GetText();
    static void SetText(const std::string& text);
};

}  // namespace Engine
