/*
 * Takes the mixer-backed audio path through one device lifetime in a single test: a failed open,
 * an open on the dummy driver, playback from two sources, then a close. Each stage starts from the
 * state the one before it left, so the order of the statements matters. Playback is checked
 * through SDL_mixer's own calls, which show what the mixer was told rather than what a source
 * believes.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayLog.h"
#include "engine/audio/AudioSource.h"

namespace Engine {
namespace {

// Chooses SDL's audio driver for the test and puts the previous choice back.
class AudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string, as a later setenv may invalidate the pointer. An unset variable
        // stays nullopt, so TearDown unsets it again.
        if (const char* driver = std::getenv("SDL_AUDIODRIVER")) _previousDriver = driver;
        World::Reset();
        Time::Reset();
    }
    void TearDown() override {
        // Also reached when an ASSERT leaves the test early, so an open device does not carry over
        // into another test.
        AudioSystem::Close();
        World::Reset();
        Time::Reset();
        AudioPlayLog::Clear();
        if (_previousDriver) {
            ::setenv("SDL_AUDIODRIVER", _previousDriver->c_str(), 1);
        } else {
            ::unsetenv("SDL_AUDIODRIVER");
        }
    }
    static void UseDriver(const char* driver) { ::setenv("SDL_AUDIODRIVER", driver, 1); }

    std::optional<std::string> _previousDriver;
    Console::Capture _console;
};

// One test, as the missing-device warning is said once per process.
TEST_F(AudioSystemTest, WithoutADeviceSourcesAreSilentAndWithOneTheMixerPlaysThem) {
    UseDriver("no-such-driver");
    EXPECT_FALSE(AudioSystem::Open());
    EXPECT_FALSE(AudioSystem::Open());
    EXPECT_FALSE(AudioSystem::IsDeviceOpen());
    ASSERT_EQ(_console.WarningLines().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(_console.WarningLines()[0].rfind("No audio device opened (", 0), 0u)
        << _console.WarningLines()[0];

    // SDL's dummy driver consumes sound without hardware.
    UseDriver("dummy");
    const int closedGeneration = AudioSystem::DeviceGeneration();
    ASSERT_TRUE(AudioSystem::Open()) << SDL_GetError();
    EXPECT_TRUE(AudioSystem::IsDeviceOpen());
    EXPECT_NE(AudioSystem::DeviceGeneration(), closedGeneration);

    auto clip = AudioClip::Create("long", 10 * 1000, 1, 1000);
    Mix_Chunk* chunk = clip->DeviceChunk();
    ASSERT_NE(chunk, nullptr);
    // Asking again while the device stays open gives the same chunk, not a second conversion.
    EXPECT_EQ(clip->DeviceChunk(), chunk);
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    // Ten seconds in the device's rate, channels and sample size (within the resampler's rounding).
    const double expectedBytes = 10.0 * frequency * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    // At 44100 Hz, stereo and 16 bits this would be 10 * 44100 * 2 * 2 = 1764000 bytes, give or
    // take 17640.
    EXPECT_NEAR(static_cast<double>(chunk->alen), expectedBytes, expectedBytes * 0.01);

    Ref<AudioSource> source = GameObject::Create("music")->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetVolume(0.5f);
    source->Play();
    EXPECT_EQ(Mix_Playing(-1), 1);
    // A volume of -1 only queries. Half of the mixer's maximum of 128 is 64.
    EXPECT_EQ(Mix_Volume(0, -1), 64);
    source->SetMute(true);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    source->Pause();
    // Mix_Playing counts paused channels too, so a pause shows only in Mix_Paused.
    EXPECT_EQ(Mix_Paused(0), 1);
    source->Play();
    EXPECT_EQ(Mix_Paused(0), 0);
    source->Stop();
    EXPECT_EQ(Mix_Playing(-1), 0);

    // A second source gets a channel of its own.
    Ref<AudioSource> effect = GameObject::Create("effect")->AddComponent<AudioSource>();
    effect->SetClip(clip);
    source->Play();
    effect->Play();
    EXPECT_EQ(Mix_Playing(0), 1);
    EXPECT_EQ(Mix_Playing(1), 1);
    Object::DestroyImmediate(&effect->GetGameObject());
    EXPECT_EQ(Mix_Playing(1), 0);
    EXPECT_EQ(Mix_Playing(0), 1);

    // Closed while `source` is still playing, as the checks below need a source that outlives its
    // device.
    AudioSystem::Close();
    EXPECT_FALSE(AudioSystem::IsDeviceOpen());
    EXPECT_EQ(clip->DeviceChunk(), nullptr);
    // The source keeps its state on the engine clock.
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(_console.WarningLines().size(), 1u);
}

}  // namespace
}  // namespace Engine
