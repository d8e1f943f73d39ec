// WAV files from outside: any bytes must decode to a clip whose samples fill whole frames, or to null
// with a reason, never reading past the input.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Copied so a read past the end lands outside the allocation the sanitizer watches.
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::string error;
    auto clip = Engine::AudioClip::FromWav("fuzz", std::span<const std::uint8_t>(bytes), error);
    if (clip) {
        const std::size_t frames = static_cast<std::size_t>(clip->Samples());
        if (clip->Data().size() != frames * static_cast<std::size_t>(clip->Channels())) std::abort();
        if (clip->Data().size() > size) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
