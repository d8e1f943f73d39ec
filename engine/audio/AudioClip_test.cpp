/*
 * Builds WAV files byte by byte in memory, feeds them to AudioClip::FromWav and checks the decoded
 * samples or the exact reason for refusal. The writers stack up: Put16 and Put32 write numbers,
 * PutChunk frames a body with its id and size, FormatBody fills the format chunk and Wave wraps
 * the chunks in a RIFF header. The last test leaves files aside and checks the limits of clips
 * made from numbers or samples directly.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Exception.h"

namespace Engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as RIFF stores its numbers: 0x1234 is written as 34 12. Bits above the lowest 16
// are dropped.
void Put16(Bytes& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& bytes, std::uint32_t value) {
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// Exactly four characters of the id are copied, without a terminator, so a shorter id must be
// filled up with spaces, as in "fmt ".
void PutChunk(Bytes& bytes, const char* id, const Bytes& body) {
    bytes.insert(bytes.end(), id, id + 4);
    Put32(bytes, static_cast<std::uint32_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    // Chunks start at even offsets, and the pad byte is not counted in the size: a body of 3 bytes
    // has size 3 but takes 8 + 3 + 1 = 12 bytes.
    if (body.size() % 2 != 0) bytes.push_back(0);
}

// The defaults make a valid 16-bit mono PCM format, so a test names only the fields it changes.
struct Format {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t frequency = 44100;
    std::uint16_t bits = 16;
    // Added to the right block size, so that a case can make the header contradict itself.
    int blockAlignDelta = 0;
};

Bytes FormatBody(const Format& format) {
    Bytes body;
    // Bytes per frame: 2 channels of 8 bits give 2 * 8 / 8 = 2.
    const std::uint16_t blockAlign =
        static_cast<std::uint16_t>(format.channels * format.bits / 8 + format.blockAlignDelta);
    Put16(body, format.tag);
    Put16(body, format.channels);
    Put32(body, format.frequency);
    // Bytes per second; the defaults give 44100 * 2 = 88200.
    Put32(body, format.frequency * blockAlign);
    Put16(body, blockAlign);
    Put16(body, format.bits);
    return body;
}

// A RIFF/WAVE file of the given chunks, in order.
Bytes Wave(const std::vector<std::pair<const char*, Bytes>>& chunks) {
    Bytes inner;
    for (const auto& [id, body] : chunks) PutChunk(inner, id, body);
    Bytes bytes = {'R', 'I', 'F', 'F'};
    // The RIFF size counts the WAVE tag (the 4) and the chunks, but not the "RIFF" id or the size
    // field itself.
    Put32(bytes, static_cast<std::uint32_t>(inner.size() + 4));
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E'});
    bytes.insert(bytes.end(), inner.begin(), inner.end());
    return bytes;
}

Bytes Samples16(const std::vector<std::int16_t>& samples) {
    Bytes bytes;
    // The cast keeps the bit pattern: -2 becomes 0xFFFE and is written as FE FF.
    for (std::int16_t sample : samples) Put16(bytes, static_cast<std::uint16_t>(sample));
    return bytes;
}

TEST(AudioClipTest, PcmFilesDecodeToSixteenBitSamples) {
    std::string error;
    // 16-bit mono after an unknown chunk of odd size (padded), as editors write them.
    auto mono = AudioClip::FromWav("mono",
                                   Wave({{"LIST", Bytes{1, 2, 3}},
                                         {"fmt ", FormatBody({})},
                                         {"data", Samples16({0, 32767, -32768, -2})}}),
                                   error);
    ASSERT_TRUE(mono) << error;
    EXPECT_EQ(mono->Name(), "mono");
    EXPECT_EQ(mono->Channels(), 1);
    EXPECT_EQ(mono->Frequency(), 44100);
    EXPECT_EQ(mono->Samples(), 4);
    EXPECT_EQ(mono->Data(), (std::vector<std::int16_t>{0, 32767, -32768, -2}));

    // 8-bit is unsigned around 128; stereo counts frames, not samples.
    auto stereo =
        AudioClip::FromWav("stereo",
                           Wave({{"fmt ", FormatBody({.channels = 2, .frequency = 8000, .bits = 8})},
                                 {"data", Bytes{128, 255, 0, 129}}}),
                           error);
    ASSERT_TRUE(stereo) << error;
    EXPECT_EQ(stereo->Channels(), 2);
    EXPECT_EQ(stereo->Samples(), 2);
    // Each byte becomes (byte - 128) * 256, so 128 is silence, 255 gives 32512 and 0 gives -32768.
    EXPECT_EQ(stereo->Data(), (std::vector<std::int16_t>{0, 127 * 256, -128 * 256, 256}));
    EXPECT_FLOAT_EQ(stereo->Length(), 2.0f / 8000.0f);

    // The extensible header with a PCM sub-format.
    Bytes extensible = FormatBody({.tag = 0xFFFE});
    // The 22 bytes after the plain 16-byte format and this count: valid bits, speaker mask, then
    // the sub-format, whose first two bytes hold the tag 1 for PCM. 16 + 2 + 22 gives the 40 of
    // the resize.
    Put16(extensible, 22);
    Put16(extensible, 16);
    Put32(extensible, 4);
    Put16(extensible, 1);
    extensible.resize(40, 0);
    auto wide = AudioClip::FromWav("wide", Wave({{"fmt ", extensible}, {"data", Samples16({5, 6})}}), error);
    ASSERT_TRUE(wide) << error;
    EXPECT_EQ(wide->Samples(), 2);

    // A partial last frame is dropped.
    auto cut = AudioClip::FromWav(
        "cut", Wave({{"fmt ", FormatBody({.channels = 2})}, {"data", Samples16({1, 2, 3})}}), error);
    ASSERT_TRUE(cut) << error;
    // Three samples in stereo are one whole frame and one sample left over.
    EXPECT_EQ(cut->Samples(), 1);
}

TEST(AudioClipTest, FilesTheEngineCannotPlayAreRefusedWithTheReason) {
    const Bytes data = Samples16({1, 2});
    Bytes runsPast = Wave({{"fmt ", FormatBody({})}, {"data", data}});
    // Counted back from the end: 4 bytes of samples, then the 4 bytes of the size, whose low byte
    // comes first. The size goes from 4 to 255.
    runsPast[runsPast.size() - 8] = 0xFF;  // the data chunk's size
    Bytes shortFormat = FormatBody({});
    // Two bytes short of the 16, which cuts off the bits field.
    shortFormat.resize(14);
    struct Case {
        std::string name;
        Bytes bytes;
        std::string error;
    };
    // The reasons also fix which check speaks first: 32-bit float is refused as not PCM, not for
    // its sample size.
    const std::vector<Case> cases = {
        {"empty", {}, "it is not a RIFF/WAVE file"},
        {"not riff", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "it is not a RIFF/WAVE file"},
        {"no chunks", Wave({}), "it has no format chunk"},
        {"no data", Wave({{"fmt ", FormatBody({})}}), "it has no sound data"},
        {"data first", Wave({{"data", data}, {"fmt ", FormatBody({})}}),
         "its sound data comes before its format"},
        {"chunk runs past the end", runsPast, "a chunk runs past the end of the file"},
        {"short format", Wave({{"fmt ", shortFormat}, {"data", data}}), "its format chunk is too short"},
        {"float samples", Wave({{"fmt ", FormatBody({.tag = 3, .bits = 32})}, {"data", data}}),
         "it is not PCM"},
        {"extensible too short", Wave({{"fmt ", FormatBody({.tag = 0xFFFE})}, {"data", data}}),
         "it is not PCM"},
        {"24 bits", Wave({{"fmt ", FormatBody({.bits = 24})}, {"data", data}}),
         "its samples are neither 8 nor 16 bits"},
        {"three channels", Wave({{"fmt ", FormatBody({.channels = 3})}, {"data", data}}),
         "it has neither one nor two channels"},
        {"no channels", Wave({{"fmt ", FormatBody({.channels = 0})}, {"data", data}}),
         "it has neither one nor two channels"},
        {"rate zero", Wave({{"fmt ", FormatBody({.frequency = 0})}, {"data", data}}),
         "its sample rate is outside 1 to 384000"},
        {"block size", Wave({{"fmt ", FormatBody({.blockAlignDelta = 1})}, {"data", data}}),
         "its block size does not match its format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav(c.name, c.bytes, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(AudioClipTest, EveryTruncationOfAFileIsReadSafely) {
    const Bytes whole = Wave({{"LIST", Bytes{1, 2, 3}},
                              {"fmt ", FormatBody({.channels = 2})},
                              {"data", Samples16({1, 2, 3, 4, 5, 6})}});
    // The last pass takes the whole file, the only size that must load. The file ends in sample
    // bytes, not in padding, so every shorter size loses something needed.
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        SCOPED_TRACE(size);
        // Copied, so a read past the end is one the sanitizers see.
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        std::string error;
        auto clip = AudioClip::FromWav("cut", cut, error);
        EXPECT_EQ(clip != nullptr, size == whole.size());
        // The error is set exactly when no clip comes back.
        EXPECT_EQ(clip == nullptr, !error.empty());
    }
}

TEST(AudioClipTest, MadeClipsCheckTheirFormat) {
    auto half = AudioClip::Create("half", 22050, 1, 44100);
    EXPECT_FLOAT_EQ(half->Length(), 0.5f);
    EXPECT_EQ(half->Data().size(), 22050u);
    // The second argument counts frames, so 10 stereo frames hold 20 samples.
    EXPECT_EQ(AudioClip::Create("stereo", 10, 2, 100)->Data().size(), 20u);
    EXPECT_THROW(AudioClip::Create("c", 1, 3, 44100), System::ArgumentOutOfRangeException);
    EXPECT_THROW(AudioClip::Create("c", 1, 1, 0), System::ArgumentOutOfRangeException);
    EXPECT_THROW(AudioClip::Create("c", -1, 1, 44100), System::ArgumentOutOfRangeException);
    // 36010 frames at 10 per second last 3601 seconds: the low rate makes a long clip out of few
    // frames.
    EXPECT_THROW(AudioClip::Create("c", 3601 * 10, 1, 10), System::ArgumentOutOfRangeException);
    // Three samples do not divide into stereo frames.
    EXPECT_THROW(AudioClip("c", std::vector<std::int16_t>(3), 2, 44100), System::ArgumentException);
    // Without a device there is nothing to hand to the mixer.
    EXPECT_EQ(half->DeviceChunk(), nullptr);
}

}  // namespace
}  // namespace Engine
