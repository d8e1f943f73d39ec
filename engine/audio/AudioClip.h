// A sound in memory: decoded 16-bit PCM, interleaved by channel, read from WAV files (8 or 16-bit PCM,
// mono or stereo) by Resources::LoadAudioClip. AudioSource plays it; with an audio device open it is
// also handed to the mixer, converted to the device's format on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace Engine {

class AudioClip {
public:
    // `samples` interleaved by channel; ArgumentException unless channels is 1 or 2, frequency lies in
    // 1 to 384000 and the sample count is a whole number of frames.
    AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // A silent clip of `lengthSamples` frames (tests, placeholders); the same checks as the constructor,
    // and ArgumentOutOfRangeException for a negative length or one over an hour.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                             int frequency);
    // The clip in `wav`, or null with the reason in `error` for bytes that are not a sound RIFF/WAVE file
    // of 8 or 16-bit PCM, one or two channels. Never reads outside `wav`.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const std::uint8_t> wav,
                                              std::string& error);

    const std::string& Name() const { return _name; }
    // Frames (one sample per channel each).
    int Samples() const { return static_cast<int>(_data.size() / static_cast<std::size_t>(_channels)); }
    int Channels() const { return _channels; }
    // Frames per second.
    int Frequency() const { return _frequency; }
    // Seconds.
    float Length() const { return static_cast<float>(Samples()) / static_cast<float>(_frequency); }
    // Interleaved by channel.
    const std::vector<std::int16_t>& Data() const { return _data; }

    // For the audio system: the clip in the open device's format, made on first use and again after the
    // device was reopened; null without a device or when the conversion fails.
    Mix_Chunk* DeviceChunk() const;

private:
    struct DeviceData;

    std::string _name;
    std::vector<std::int16_t> _data;
    int _channels;
    int _frequency;
    mutable std::unique_ptr<DeviceData> _device;
};

}  // namespace Engine
