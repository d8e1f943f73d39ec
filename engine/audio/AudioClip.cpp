/*
 * Builds sound clips from raw samples, as silence or out of WAV bytes, and keeps them as
 * interleaved 16-bit PCM. FromWav walks the file's chunks, takes the format from one and the
 * samples from a later one, and reports bad input through its error text, while the constructor
 * and Create throw. DeviceChunk makes a second copy in the open audio device's format on demand
 * and holds it until the device's generation changes or the clip goes away.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <limits>
#include <utility>

#include "engine/audio/AudioSystem.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

// The messages in CheckFormat and ReadFormat spell this limit out, so they have to change with it.
constexpr int kMaxFrequency = 384000;
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Assembles the little-endian value byte by byte, so neither alignment nor the machine's byte
// order matters: 0x44, 0xAC gives 0xAC44, or 44100. The caller must have checked that two bytes
// are there.
std::uint16_t U16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t U32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

void CheckFormat(int channels, int frequency) {
    if (channels != 1 && channels != 2) {
        throw System::ArgumentOutOfRangeException("channels", "An audio clip has one or two channels.");
    }
    if (frequency < 1 || frequency > kMaxFrequency) {
        throw System::ArgumentOutOfRangeException("frequency", "The frequency must lie in 1 to 384000.");
    }
}

// Usable only after ReadFormat returned null: channels and bits are filled in before they are
// checked.
struct WavFormat {
    int channels = 0;
    int frequency = 0;
    int bits = 0;
};

// The fmt chunk's content, or a reason it is not one this engine plays.
const char* ReadFormat(const std::uint8_t* body, std::uint32_t size, WavFormat& format) {
    if (size < 16) return "its format chunk is too short";
    const std::uint16_t tag = U16(body);
    format.channels = U16(body + 2);
    // Stays unsigned until the range check below, so a huge value cannot turn negative in an int
    // and slip under the limit.
    const std::uint32_t frequency = U32(body + 4);
    const std::uint16_t blockAlign = U16(body + 12);
    format.bits = U16(body + 14);
    if (tag == kFormatExtensible) {
        // The sub-format GUID's first two bytes hold the plain format tag.
        if (size < 40 || U16(body + 24) != kFormatPcm) return "it is not PCM";
    } else if (tag != kFormatPcm) {
        return "it is not PCM";
    }
    if (format.channels != 1 && format.channels != 2) return "it has neither one nor two channels";
    if (format.bits != 8 && format.bits != 16) return "its samples are neither 8 nor 16 bits";
    if (frequency < 1 || frequency > static_cast<std::uint32_t>(kMaxFrequency)) {
        return "its sample rate is outside 1 to 384000";
    }
    // The decoder steps by channels and bits, so frames must be packed that tightly: 16-bit stereo
    // needs 2 * 16 / 8 = 4 bytes.
    if (blockAlign != format.channels * format.bits / 8) return "its block size does not match its format";
    format.frequency = static_cast<int>(frequency);
    return nullptr;
}

}  // namespace

// The conversion made for one device generation. A null chunk with the generation set records a
// failed attempt.
struct AudioClip::DeviceData {
    int generation = 0;
    Mix_Chunk* chunk = nullptr;
    ~DeviceData() {
        // Frees the converted samples too (allocated = 1); safe with the device closed.
        if (chunk != nullptr) Mix_FreeChunk(chunk);
    }
};

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency)
    : _name(std::move(name)), _data(std::move(samples)), _channels(channels), _frequency(frequency) {
    // Must come before the divisions below, since zero channels would divide by zero.
    CheckFormat(channels, frequency);
    if (_data.size() % static_cast<std::size_t>(channels) != 0) {
        throw System::ArgumentException("The samples are not a whole number of frames.", "samples");
    }
    // Samples() returns the frame count as an int, so it has to fit one.
    if (_data.size() / static_cast<std::size_t>(channels) >
        static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw System::ArgumentException("The clip is too long.", "samples");
    }
}

// Defined here because deleting the held DeviceData needs its complete type.
AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
    CheckFormat(channels, frequency);
    if (lengthSamples < 0 || static_cast<long long>(lengthSamples) > 3600LL * frequency) {
        throw System::ArgumentOutOfRangeException("lengthSamples",
                                                  "The length must lie between 0 and an hour of frames.");
    }
    return std::make_shared<AudioClip>(
        std::move(name), std::vector<std::int16_t>(static_cast<std::size_t>(lengthSamples) * channels),
        channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const std::uint8_t> wav,
                                              std::string& error) {
    if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0 ||
        std::memcmp(wav.data() + 8, "WAVE", 4) != 0) {
        error = "it is not a RIFF/WAVE file";
        return nullptr;
    }
    WavFormat format;
    bool haveFormat = false;
    std::size_t position = 12;
    // position never exceeds wav.size() here, so the unsigned subtraction cannot wrap.
    while (wav.size() - position >= 8) {
        const std::uint8_t* header = wav.data() + position;
        const std::uint32_t size = U32(header + 4);
        const std::size_t bodyStart = position + 8;
        // Compares with the bytes left and avoids adding the file's own size value to an offset,
        // which could overflow where size_t is 32 bits.
        if (size > wav.size() - bodyStart) {
            error = "a chunk runs past the end of the file";
            return nullptr;
        }
        const std::uint8_t* body = wav.data() + bodyStart;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (const char* reason = ReadFormat(body, size, format)) {
                error = reason;
                return nullptr;
            }
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!haveFormat) {
                error = "its sound data comes before its format";
                return nullptr;
            }
            // ReadFormat has limited both factors, so a frame is 1, 2 or 4 bytes and the division
            // below never meets zero.
            const std::size_t bytesPerSample = static_cast<std::size_t>(format.bits / 8);
            const std::size_t frameBytes = bytesPerSample * static_cast<std::size_t>(format.channels);
            // A partial last frame (a writer cut short) is dropped.
            const std::size_t frames = size / frameBytes;
            std::vector<std::int16_t> samples(frames * static_cast<std::size_t>(format.channels));
            for (std::size_t i = 0; i < samples.size(); ++i) {
                if (format.bits == 8) {
                    // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0
                    // and 255 becomes 32512.
                    samples[i] = static_cast<std::int16_t>((body[i] - 128) * 256);
                } else {
                    samples[i] = static_cast<std::int16_t>(U16(body + 2 * i));
                }
            }
            try {
                return std::make_shared<AudioClip>(std::move(name), std::move(samples), format.channels,
                                                   format.frequency);
            } catch (const System::ArgumentException& tooLong) {
                error = tooLong.Message();
                return nullptr;
            }
        }
        // Chunks are padded to an even size; the pad byte may be missing after the last one.
        position = bodyStart + size + (size & 1u);
        // An odd last chunk without its pad byte puts position one past the end, where the loop's
        // subtraction would wrap to a huge number.
        if (position > wav.size()) break;
    }
    error = haveFormat ? "it has no sound data" : "it has no format chunk";
    return nullptr;
}

// The clip owns the returned chunk, so the pointer is good only until the clip is destroyed or a
// call after a reopening replaces it. A failure is remembered as well: later calls return null
// without retrying until the generation changes.
Mix_Chunk* AudioClip::DeviceChunk() const {
    if (!AudioSystem::IsDeviceOpen()) return nullptr;
    const int generation = AudioSystem::DeviceGeneration();
    if (_device && _device->generation == generation) return _device->chunk;
    // Frees the chunk of the earlier generation. The new generation is stored before the steps
    // that can fail, which is what makes a failure stick.
    _device = std::make_unique<DeviceData>();
    _device->generation = generation;
    int deviceFrequency = 0;
    Uint16 deviceFormat = 0;
    int deviceChannels = 0;
    if (Mix_QuerySpec(&deviceFrequency, &deviceFormat, &deviceChannels) == 0) return nullptr;
    SDL_AudioCVT conversion;
    if (SDL_BuildAudioCVT(&conversion, AUDIO_S16SYS, static_cast<Uint8>(_channels), _frequency, deviceFormat,
                          static_cast<Uint8>(deviceChannels), deviceFrequency) < 0) {
        return nullptr;
    }
    const std::size_t bytes = _data.size() * sizeof(std::int16_t);
    if (bytes == 0 || bytes > static_cast<std::size_t>(std::numeric_limits<int>::max() / 16)) return nullptr;
    conversion.len = static_cast<int>(bytes);
    // SDL converts in place and may need more room on the way than the source takes, hence
    // len_mult.
    auto* buffer = static_cast<Uint8*>(SDL_malloc(bytes * static_cast<std::size_t>(conversion.len_mult)));
    if (buffer == nullptr) return nullptr;
    std::memcpy(buffer, _data.data(), bytes);
    conversion.buf = buffer;
    if (conversion.needed && SDL_ConvertAudio(&conversion) != 0) {
        SDL_free(buffer);
        return nullptr;
    }
    // Allocated with SDL's allocator because Mix_FreeChunk will release it. Until the chunk takes
    // over the buffer, each failure path has to free the buffer itself.
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (chunk == nullptr) {
        SDL_free(buffer);
        return nullptr;
    }
    chunk->allocated = 1;
    chunk->abuf = buffer;
    // Without a conversion len_cvt holds no result, and the copied bytes are already in the
    // device's format.
    chunk->alen = static_cast<Uint32>(conversion.needed ? conversion.len_cvt : conversion.len);
    chunk->volume = MIX_MAX_VOLUME;
    _device->chunk = chunk;
    return chunk;
}

}  // namespace Engine
