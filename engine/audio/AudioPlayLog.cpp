/*
 * Keeps the log in one vector shared by the whole process, each entry stamped with the frame
 * current at its Append.
 */
#include "engine/audio/AudioPlayLog.h"

#include <utility>

#include "engine/Time.h"

namespace Engine {
namespace {

std::vector<AudioPlayLog::Entry>& Log() {
    static std::vector<AudioPlayLog::Entry> entries;
    return entries;
}

}  // namespace

const std::vector<AudioPlayLog::Entry>& AudioPlayLog::Entries() { return Log(); }

void AudioPlayLog::Clear() { Log().clear(); }

void AudioPlayLog::Append(std::string source, std::string clip, const char* action) {
    auto& entries = Log();
    if (entries.size() >= kCapacity) {
        // Dropping 4096 entries at once spares a full log from shifting everything on each append.
        entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(kCapacity / 2));
    }
    entries.push_back(Entry{Time::FrameCount(), std::move(source), std::move(clip), action});
}

}  // namespace Engine
