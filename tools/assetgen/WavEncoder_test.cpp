/*
 * Checks the encoder by reading samples back out of the bytes it produced, and by looking at the
 * size fields of an empty clip.
 */
#include "tools/assetgen/WavEncoder.h"

#include <gtest/gtest.h>

#include <limits>

namespace AssetGen {
namespace {

// Joins two bytes, low one first; the cast restores the sign. 00 E0 gives 0xE000, which reads as
// -8192.
std::int16_t SampleAt(const std::vector<std::uint8_t>& wav, size_t index) {
    const size_t at = WavEncoder::kHeaderSize + index * 2;
    return static_cast<std::int16_t>(wav[at] | wav[at + 1] << 8);
}

TEST(WavEncoderTest, SamplesAreRoundedClippedAndNonFiniteBecomesSilence) {
    struct Case {
        float in;
        std::int16_t out;
    };
    // Infinity becomes silence like NaN, while large finite values are clipped to the nearer end.
    const Case table[] = {
        {0.0f, 0},
        {1.0f, 32767},
        {-1.0f, -32767},
        {0.5f, 16384},  // 16383.5 rounds away from zero
        {-0.25f, -8192},
        {3.0f, 32767},
        {-7.0f, -32767},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
    };
    std::vector<float> samples;
    for (const Case& c : table) samples.push_back(c.in);
    const std::vector<std::uint8_t> wav = WavEncoder::Encode(samples);
    // Stops the test on a wrong size, since SampleAt reads without a bounds check.
    ASSERT_EQ(wav.size(), WavEncoder::kHeaderSize + samples.size() * 2);
    for (size_t i = 0; i < std::size(table); ++i) EXPECT_EQ(SampleAt(wav, i), table[i].out) << "case " << i;
}

TEST(WavEncoderTest, AnEmptyClipIsAValidHeaderWithNoData) {
    const std::vector<std::uint8_t> wav = WavEncoder::Encode({});
    ASSERT_EQ(wav.size(), static_cast<size_t>(WavEncoder::kHeaderSize));
    // Low byte of the RIFF size: 44 header bytes less the first 8. The last four header bytes,
    // compared below, hold the data size.
    EXPECT_EQ(wav[4], 36);
    EXPECT_EQ((std::vector<std::uint8_t>(wav.begin() + 40, wav.end())),
              (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace AssetGen
