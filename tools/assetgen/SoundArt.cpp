#include "tools/assetgen/SoundArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/assetgen/WavEncoder.h"

namespace AssetGen {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = WavEncoder::kSampleRate;

size_t SampleCount(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

double NoteFrequency(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Seeded noise, so every run gives the same clip on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : _state(seed ? seed : 1) {}
    double Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<double>(_state) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t _state;
};

// A struck tone: a few decaying harmonics with a short attack so it does not click.
double Bell(double t, double frequency, double decay) {
    if (t < 0) return 0;
    const double attack = std::min(1.0, t / 0.004);
    const double envelope = attack * std::exp(-t / decay);
    return envelope * (std::sin(kTwoPi * frequency * t) +
                       0.3 * std::sin(kTwoPi * 2 * frequency * t) * std::exp(-t / (decay * 0.5)) +
                       0.12 * std::sin(kTwoPi * 3 * frequency * t) * std::exp(-t / (decay * 0.3)));
}

// Scales the clip to `peak` and fades its first and last few milliseconds, so no clip starts or ends
// on a step (the music loop keeps its ends: they join each other).
void Finish(std::vector<float>& samples, double peak, bool fadeEnds = true) {
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::fabs(s));
    if (loudest > 0) {
        const float gain = static_cast<float>(peak) / loudest;
        for (float& s : samples) s *= gain;
    }
    if (!fadeEnds) return;
    // A clip that starts on a noise burst would otherwise click before it sounds.
    const size_t fadeIn = std::min(samples.size(), SampleCount(0.002));
    for (size_t i = 0; i < fadeIn; ++i) samples[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
    const size_t fadeOut = std::min(samples.size(), SampleCount(0.005));
    for (size_t i = 0; i < fadeOut; ++i)
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
}

template <class Voice>
std::vector<float> Render(double seconds, Voice&& voice) {
    std::vector<float> samples(SampleCount(seconds));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(voice(static_cast<double>(i) / kRate));
    return samples;
}

// A one-pole low-pass state, for softening noise.
struct LowPass {
    double value = 0;
    double Step(double input, double cutoffHz) {
        const double a = 1.0 - std::exp(-kTwoPi * cutoffHz / kRate);
        value += a * (input - value);
        return value;
    }
};

}  // namespace

SoundAsset SoundArt::Slide() {
    // Noise through a band that sweeps up and back down: a whoosh the length of a popup's slide.
    Noise noise(0x51DE);
    LowPass low, lower;
    const double length = 0.42;
    auto samples = Render(length, [&](double t) {
        const double x = t / length;
        const double cutoff = 500 + 2800 * std::sin(3.14159265 * x);
        const double n = noise.Next();
        const double band = low.Step(n, cutoff) - lower.Step(n, cutoff * 0.3);
        return band * std::pow(std::sin(3.14159265 * x), 1.5);
    });
    Finish(samples, 0.6);
    return {"sounds/slide", std::move(samples)};
}

SoundAsset SoundArt::Click() {
    Noise noise(0xC11C);
    auto samples = Render(0.06, [&](double t) {
        return std::exp(-t / 0.012) *
               (0.8 * std::sin(kTwoPi * 1750 * t) + 0.25 * noise.Next() * std::exp(-t / 0.003));
    });
    Finish(samples, 0.55);
    return {"sounds/click", std::move(samples)};
}

SoundAsset SoundArt::Achievement() {
    // C, E, G and the C above, a step every 0.1 s, left to ring together.
    const int notes[] = {3, 7, 10, 15};
    auto samples = Render(1.1, [&](double t) {
        double sum = 0;
        for (int k = 0; k < 4; ++k) sum += Bell(t - 0.1 * k, NoteFrequency(notes[k]), k == 3 ? 0.45 : 0.3);
        return sum;
    });
    Finish(samples, 0.7);
    return {"sounds/achievement", std::move(samples)};
}

SoundAsset SoundArt::Results() {
    // A major chord that swells in over a second and fades out.
    const int chord[] = {-9, -5, -2, 3};
    const double length = 1.8;
    auto samples = Render(length, [&](double t) {
        const double swell = t < 1.0 ? std::pow(t / 1.0, 2.0) : std::exp(-(t - 1.0) / 0.3);
        double sum = 0;
        for (int note : chord) {
            const double f = NoteFrequency(note);
            sum += std::sin(kTwoPi * f * t) +
                   0.2 * std::sin(kTwoPi * 2 * f * t + 0.5 * std::sin(kTwoPi * 5 * t));
        }
        return swell * sum;
    });
    Finish(samples, 0.65);
    return {"sounds/results", std::move(samples)};
}

SoundAsset SoundArt::Shutter() {
    // Two bursts of bright noise: the blades closing and opening.
    Noise noise(0x5407);
    LowPass body;
    auto samples = Render(0.22, [&](double t) {
        const double burst = std::exp(-t / 0.01) + 0.7 * (t >= 0.09 ? std::exp(-(t - 0.09) / 0.014) : 0.0);
        const double n = noise.Next();
        return burst * (n - body.Step(n, 1200) * 0.8);
    });
    Finish(samples, 0.6);
    return {"sounds/shutter", std::move(samples)};
}

SoundAsset SoundArt::WrongWord() {
    // A low, slightly detuned square pair, softened: unmistakably "no" without being harsh.
    LowPass soften;
    const double length = 0.32;
    auto samples = Render(length, [&](double t) {
        const double square =
            (std::sin(kTwoPi * 130 * t) >= 0 ? 1.0 : -1.0) + (std::sin(kTwoPi * 137 * t) >= 0 ? 1.0 : -1.0);
        const double envelope = std::min(1.0, t / 0.01) * std::min(1.0, (length - t) / 0.06);
        return soften.Step(square, 900) * envelope;
    });
    Finish(samples, 0.45);
    return {"sounds/wrong_word", std::move(samples)};
}

SoundAsset SoundArt::AlreadyFound() {
    // Two quick soft notes, the second lower: "seen that".
    auto samples = Render(0.3, [](double t) {
        return 0.8 * Bell(t, NoteFrequency(10), 0.06) + 0.8 * Bell(t - 0.08, NoteFrequency(5), 0.08);
    });
    Finish(samples, 0.5);
    return {"sounds/already_found", std::move(samples)};
}

SoundAsset SoundArt::LastTenSeconds() {
    // A dry wood-block tick, short enough to repeat every second.
    auto samples = Render(0.08, [](double t) {
        return std::exp(-t / 0.009) * (std::sin(kTwoPi * 1100 * t) + 0.5 * std::sin(kTwoPi * 2630 * t));
    });
    Finish(samples, 0.6);
    return {"sounds/last_ten_seconds", std::move(samples)};
}

double SoundArt::WordEntryFrequency(int letters) {
    // Up the major pentatonic scale from C5, one step per extra letter.
    static constexpr int kSteps[] = {3, 5, 7, 10, 12, 15, 17, 19};
    const int index = std::clamp(letters, kFirstWordLength, kLastWordLength) - kFirstWordLength;
    return NoteFrequency(kSteps[index]);
}

SoundAsset SoundArt::WordEntry(int letters) {
    const double frequency = WordEntryFrequency(letters);
    auto samples = Render(0.35, [&](double t) { return Bell(t, frequency, 0.12); });
    Finish(samples, 0.6);
    return {"sounds/word_" + std::to_string(std::clamp(letters, kFirstWordLength, kLastWordLength)),
            std::move(samples)};
}

SoundAsset SoundArt::Music() {
    // Four pad chords of two seconds under a slow plucked arpeggio. Every note is added at its start
    // modulo the loop length, so what rings past the end is heard at the start and the loop is seamless.
    const size_t length = SampleCount(kMusicSeconds);
    std::vector<double> mix(length, 0.0);
    auto add = [&](double start, double seconds, auto&& voice) {
        const size_t first = SampleCount(start);
        const size_t count = SampleCount(seconds);
        for (size_t i = 0; i < count; ++i) mix[(first + i) % length] += voice(static_cast<double>(i) / kRate);
    };
    // Semitones from A4: Cmaj7, Am7, Fmaj7, G6, voiced low and close.
    const int chords[4][4] = {
        {-21, -17, -14, -10}, {-24, -21, -17, -14}, {-28, -24, -21, -17}, {-26, -22, -19, -17}};
    for (int c = 0; c < 4; ++c) {
        const double start = 2.0 * c;
        const double pad = 2.8;
        for (int note : chords[c]) {
            const double f = NoteFrequency(note);
            add(start, pad, [&](double t) {
                const double envelope = std::min(1.0, t / 0.6) * std::min(1.0, (pad - t) / 0.8);
                return 0.16 * envelope * (std::sin(kTwoPi * f * t) + 0.25 * std::sin(kTwoPi * 2 * f * t));
            });
        }
        for (int step = 0; step < 4; ++step) {
            const double f = NoteFrequency(chords[c][step] + 24);
            add(start + 0.5 * step, 1.2,
                [&](double t) { return 0.12 * Bell(t, f, 0.35) * std::min(1.0, (1.2 - t) / 0.2); });
        }
    }
    std::vector<float> samples(mix.begin(), mix.end());
    Finish(samples, 0.4, false);
    return {"sounds/music", std::move(samples)};
}

std::vector<SoundAsset> SoundArt::All() {
    std::vector<SoundAsset> all;
    all.push_back(Slide());
    all.push_back(Click());
    all.push_back(Achievement());
    all.push_back(Results());
    all.push_back(Shutter());
    all.push_back(WrongWord());
    all.push_back(AlreadyFound());
    all.push_back(LastTenSeconds());
    for (int letters = kFirstWordLength; letters <= kLastWordLength; ++letters)
        all.push_back(WordEntry(letters));
    all.push_back(Music());
    return all;
}

}  // namespace AssetGen
