// WAV bytes of a synthesised clip: 44.1 kHz, mono, 16-bit PCM, the format the engine's audio clips
// load. Samples are floats in -1 to 1; louder values are clipped.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace AssetGen {

class WavEncoder {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kHeaderSize = 44;

    static std::vector<std::uint8_t> Encode(std::span<const float> samples);
};

}  // namespace AssetGen
