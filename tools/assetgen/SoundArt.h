// The placeholder sounds, synthesised from sines and seeded noise: UI effects, the eight rising
// word-entry notes and a short seamless music loop. Samples are mono floats at 44.1 kHz.
#pragma once

#include <string>
#include <vector>

namespace AssetGen {

struct SoundAsset {
    std::string name;  // resource name, e.g. "sounds/click"
    std::vector<float> samples;
};

class SoundArt {
public:
    static constexpr int kFirstWordLength = 3;
    static constexpr int kLastWordLength = 10;
    static constexpr double kMusicSeconds = 8.0;

    // Every clip, in a fixed order.
    static std::vector<SoundAsset> All();

    static SoundAsset Slide();
    static SoundAsset Click();
    static SoundAsset Achievement();
    static SoundAsset Results();
    static SoundAsset Shutter();
    static SoundAsset WrongWord();
    static SoundAsset AlreadyFound();
    static SoundAsset LastTenSeconds();
    // "sounds/word_<letters>" for 3 to 10 letters, each a step higher than the last.
    static SoundAsset WordEntry(int letters);
    // Its end runs straight into its start: every note that sounds over the end wraps to the start.
    static SoundAsset Music();

    // The pitch in hertz of the note for a word of `letters` letters (3 to 10).
    static double WordEntryFrequency(int letters);
};

}  // namespace AssetGen
