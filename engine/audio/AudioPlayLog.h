// What the audio sources did, frame by frame: every play, pause, unpause, stop and end, with the source's
// object name and the clip's name. Tests and the headless host read it where no sound can be heard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class AudioPlayLog {
public:
    struct Entry {
        // Time::FrameCount() when it happened.
        std::int64_t frame = 0;
        std::string source;
        std::string clip;
        // "play", "pause", "unpause", "stop" or "end".
        std::string action;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // The most recent entries is kept (older ones are dropped in halves), so a long session stays bounded.
    static constexpr std::size_t kCapacity = 8192;

    AudioPlayLog() = delete;

    static const std::vector<Entry>& Entries();
    static void Clear();
    // For the sources.
    static void Append(std::string source, std::string clip, const char* action);
};

}  // namespace Engine
