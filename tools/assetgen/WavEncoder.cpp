/*
 * Writes a 44-byte WAV header followed by the samples as 16-bit integers, into one buffer sized in
 * advance.
 */
#include "tools/assetgen/WavEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace AssetGen {

namespace {

// Little-endian fields written in place into a buffer sized up front.
struct Writer {
    // Next byte to write. Each call moves it on without checking for the end, so the fields
    // written must add up to the buffer's size.
    std::uint8_t* at;
    void U32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) *at++ = static_cast<std::uint8_t>(value >> (8 * i));
    }
    void U16(std::uint16_t value) {
        *at++ = static_cast<std::uint8_t>(value);
        *at++ = static_cast<std::uint8_t>(value >> 8);
    }
    // Takes four-character literals only; the fifth char is the terminator, which is not written.
    void Tag(const char (&tag)[5]) {
        std::memcpy(at, tag, 4);
        at += 4;
    }
};

}  // namespace

std::vector<std::uint8_t> WavEncoder::Encode(std::span<const float> samples) {
    constexpr std::uint16_t kChannels = 1;
    constexpr std::uint16_t kBitsPerSample = 16;
    constexpr std::uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * kBlockAlign);

    std::vector<std::uint8_t> out(kHeaderSize + static_cast<size_t>(dataSize));
    Writer w{out.data()};
    w.Tag("RIFF");
    // Counts what follows this field: the total less 8 bytes. Three samples give 6 data bytes, a
    // 50-byte file and 42 here.
    w.U32(36 + dataSize);
    w.Tag("WAVE");
    w.Tag("fmt ");
    w.U32(16);
    w.U16(1);  // PCM
    w.U16(kChannels);
    w.U32(kSampleRate);
    w.U32(kSampleRate * kBlockAlign);
    w.U16(kBlockAlign);
    w.U16(kBitsPerSample);
    w.Tag("data");
    w.U32(dataSize);
    for (float sample : samples) {
        // A NaN from a synthesis slip becomes silence rather than an undefined conversion.
        const float clipped = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 keeps both ends symmetric, so -32768 is never written.
        w.U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clipped * 32767.0f))));
    }
    return out;
}

}  // namespace AssetGen
