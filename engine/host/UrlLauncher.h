// Hands a link to the desktop's opener (xdg-open) as a single argument, never through a shell, and
// reaps the child on a thread of its own, so the frame never waits on it.
#pragma once

#include <optional>
#include <string>

namespace Engine {

class UrlLauncher {
public:
    UrlLauncher() = delete;

    static constexpr const char* kOpener = "xdg-open";

    // False (with one console warning) when the opener cannot be started.
    static bool Open(const std::string& url, const char* opener = kOpener);
    // The same, waiting for the opener to end: its exit status, none when it could not start.
    static std::optional<int> OpenAndWait(const std::string& url, const char* opener = kOpener);
};

}  // namespace Engine
