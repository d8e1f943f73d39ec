/*
 * Synthesises the clips afresh in each test and checks their samples, pitches and names directly,
 * without encoding or playing them.
 */
#include "tools/assetgen/SoundArt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace AssetGen {
namespace {

TEST(SoundArtTest, EveryClipIsAudibleAndNeverClips) {
    for (const SoundAsset& sound : SoundArt::All()) {
        float peak = 0;
        bool finite = true;
        for (float s : sound.samples) {
            finite &= std::isfinite(s);
            // std::max keeps the old peak when the sample is NaN, so the finite flag has to catch
            // that case.
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_TRUE(finite) << sound.name;
        EXPECT_GT(peak, 0.2f) << sound.name;
        EXPECT_LT(peak, 0.95f) << sound.name;
    }
}

TEST(SoundArtTest, WordEntryNotesRiseWithTheWordLength) {
    for (int letters = SoundArt::kFirstWordLength + 1; letters <= SoundArt::kLastWordLength; ++letters) {
        EXPECT_GT(SoundArt::WordEntryFrequency(letters), SoundArt::WordEntryFrequency(letters - 1))
            << letters;
    }
    EXPECT_EQ(SoundArt::WordEntry(3).name, "sounds/word_3");
    EXPECT_EQ(SoundArt::WordEntry(10).name, "sounds/word_10");
}

TEST(SoundArtTest, MusicLoopsWithoutAJump) {
    // The step from the last sample back to the first is no bigger than steps inside the track.
    const std::vector<float> music = SoundArt::Music().samples;
    // Stops the test unless there are 8.0 * 44100 = 352800 samples, before front and back are
    // read.
    ASSERT_EQ(music.size(), static_cast<size_t>(SoundArt::kMusicSeconds * 44100));
    float largestStep = 0;
    for (size_t i = 1; i < music.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(music[i] - music[i - 1]));
    EXPECT_LE(std::fabs(music.front() - music.back()), largestStep);
    // The first chord's notes start at zero, so this value comes from the last chord, which starts
    // at 6 s and lasts 2.8 s, 0.8 s past the loop.
    EXPECT_GT(std::fabs(music.front()), 0.0f) << "notes ringing over the end continue at the start";
}

TEST(SoundArtTest, EffectsStartAndEndNearSilence) {
    for (const SoundAsset& sound : SoundArt::All()) {
        // Music skips the end fades in Finish, so its ends need not be quiet.
        if (sound.name == "sounds/music") continue;
        EXPECT_LT(std::fabs(sound.samples.front()), 0.05f) << sound.name;
        EXPECT_LT(std::fabs(sound.samples.back()), 0.01f) << sound.name;
    }
}

}  // namespace
}  // namespace AssetGen
