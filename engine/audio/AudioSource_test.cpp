/*
 * Drives a headless host frame by frame on a manual clock and checks what a source reports and
 * what it logs. The fixture's clip lasts half a second and a frame 1/8 s, so a clip played without
 * a break ends four frames after Play and its times are multiples of 0.125. Each test starts with
 * an enabled, stopped source named "music" that has been through one frame, and with an empty log.
 * LogSince turns the log into lines with frame numbers relative to the test's start, so a single
 * comparison checks order, timing and the absence of extra entries.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioPlayLog.h"

namespace Engine {
namespace {

// Frames of 1/8 s: exact in binary, so times compare exactly.
constexpr float kStep = 0.125f;

class AudioSourceTest : public ::testing::Test {
public:
    void SetUp() override {
        // World, clock and log are static, so what an earlier test left must go before the host
        // boots.
        World::Reset();
        Time::Reset();
        AudioPlayLog::Clear();
        SceneManager::RegisterScene("Audio", {});
        host.Boot();
        source = MakeSource("music");
        Steps(1);
        // Cleared again, so that nothing from booting or the first frame shows up in a test's log.
        AudioPlayLog::Clear();
    }
    void TearDown() override {
        host.Shutdown();
        World::Reset();
        Time::Reset();
        AudioPlayLog::Clear();
    }

    Ref<AudioSource> MakeSource(const std::string& name) {
        // The object's name is what the log and the warnings show for the source.
        Ref<AudioSource> made = GameObject::Create(name)->AddComponent<AudioSource>();
        made->SetClip(halfSecond);
        return made;
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) clock.Step(kStep);
    }
    // The log as "frame source clip action" lines, frames counted from `since`.
    std::vector<std::string> LogSince(std::int64_t since) const {
        std::vector<std::string> lines;
        for (const AudioPlayLog::Entry& entry : AudioPlayLog::Entries()) {
            // For example "4 music half end": four frames after `since`, the clip "half" ended on
            // "music".
            lines.push_back(std::to_string(entry.frame - since) + " " + entry.source + " " + entry.clip +
                            " " + entry.action);
        }
        return lines;
    }

    Console::Capture console;
    // Declared before the host, which is built with it and so must be destroyed first.
    ManualClock clock;
    HeadlessHost host{clock};
    // 22050 frames at 44100 per second: 0.5 s, or four steps.
    std::shared_ptr<AudioClip> halfSecond = AudioClip::Create("half", 22050, 1, 44100);
    Ref<AudioSource> source;
};

TEST_F(AudioSourceTest, AClipStopsPlayingOnceItsLengthHasPassed) {
    const std::int64_t start = Time::FrameCount();
    EXPECT_FALSE(source->PlayOnAwake());
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    Steps(3);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.375f);
    Steps(1);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    // Two frames more, to show that "end" is logged once and not again in each later frame.
    Steps(2);
    EXPECT_EQ(LogSince(start), (std::vector<std::string>{"0 music half play", "4 music half end"}));
}

// Each case plays for two frames (0.25 s) and runs one more after the action. A source that went
// on or resumed then stands at 0.375, one that restarted at 0.125, one held by a pause at 0.25 and
// a stopped one at 0.
TEST_F(AudioSourceTest, PlayResumesAPausedSourceAndRestartsAnyOther) {
    // After 0.25 s of playing, the source is brought to `before`, then `action` runs and one frame passes.
    enum class Before { Playing, Paused, Stopped };
    enum class Action { Play, UnPause, Pause, Stop };
    struct Case {
        const char* name;
        Before before;
        Action action;
        bool playing;
        float time;
    };
    const Case cases[] = {
        {"paused, play resumes", Before::Paused, Action::Play, true, 0.375f},
        {"paused, unpause resumes", Before::Paused, Action::UnPause, true, 0.375f},
        {"paused, pause keeps pausing", Before::Paused, Action::Pause, false, 0.25f},
        {"paused, stop rewinds", Before::Paused, Action::Stop, false, 0.0f},
        {"stopped, play starts at 0", Before::Stopped, Action::Play, true, 0.125f},
        {"stopped, unpause does nothing", Before::Stopped, Action::UnPause, false, 0.0f},
        {"playing, play restarts", Before::Playing, Action::Play, true, 0.125f},
        {"playing, unpause does nothing", Before::Playing, Action::UnPause, true, 0.375f},
        {"playing, pause keeps the time", Before::Playing, Action::Pause, false, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is shared by the cases, so this clears what the last one left; otherwise Play
        // would resume a paused source instead of starting at 0.
        source->Stop();
        source->Play();
        Steps(2);
        if (c.before == Before::Paused) source->Pause();
        if (c.before == Before::Stopped) source->Stop();
        // Time spent paused or stopped does not count.
        if (c.before != Before::Playing) Steps(3);
        switch (c.action) {
            case Action::Play:
                source->Play();
                break;
            case Action::UnPause:
                source->UnPause();
                break;
            case Action::Pause:
                source->Pause();
                break;
            case Action::Stop:
                source->Stop();
                break;
        }
        // This frame tells a running source from one that stands still at the same time.
        Steps(1);
        EXPECT_EQ(source->IsPlaying(), c.playing);
        EXPECT_EQ(source->Time(), c.time);
        EXPECT_EQ(source->IsPaused(), c.before != Before::Stopped && c.action == Action::Pause);
    }
}

TEST_F(AudioSourceTest, SoundIgnoresTheTimeScale) {
    // At scale 0 scaled time stands still, so only unscaled time can bring the clip to its end.
    Time::SetTimeScale(0.0f);
    source->Play();
    Steps(3);
    EXPECT_EQ(source->Time(), 0.375f);
    Steps(1);
    EXPECT_FALSE(source->IsPlaying());
    // The scale belongs to the static clock, not to the source, so it is put back.
    Time::SetTimeScale(1.0f);
}

TEST_F(AudioSourceTest, PauseAndResumeAreLoggedAndTheClipEndsOnTime) {
    const std::int64_t start = Time::FrameCount();
    source->Play();
    Steps(1);
    source->Pause();
    // One frame is played before the pause and three are left after it: paused at frame 1, resumed
    // at 11, ended at 11 + 3 = 14.
    Steps(10);
    source->UnPause();
    Steps(2);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.375f);
    Steps(1);
    EXPECT_FALSE(source->IsPlaying());
    // Pause and Stop on a stopped source change nothing and log nothing.
    source->Pause();
    source->Stop();
    EXPECT_EQ(LogSince(start), (std::vector<std::string>{"0 music half play", "1 music half pause",
                                                         "11 music half unpause", "14 music half end"}));
}

TEST_F(AudioSourceTest, ALoopKeepsPlayingAndFinishesItsPassWhenLoopingStops) {
    const std::int64_t start = Time::FrameCount();
    source->SetLoop(true);
    source->Play();
    // Ten frames are 1.25 s: two full passes and 0.25 s of the third.
    Steps(10);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.25f);
    source->SetLoop(false);
    EXPECT_EQ(source->Time(), 0.25f);
    // The pass has 0.25 s left, so it plays for one more frame and ends with the second, at frame
    // 12. The log has no entry for the passes in between.
    Steps(1);
    EXPECT_TRUE(source->IsPlaying());
    Steps(1);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(LogSince(start), (std::vector<std::string>{"0 music half play", "12 music half end"}));
}

TEST_F(AudioSourceTest, TheApplicationPausePausesPlayingSourcesOnly) {
    Ref<AudioSource> paused = MakeSource("effect");
    Steps(1);
    AudioPlayLog::Clear();
    const std::int64_t start = Time::FrameCount();
    paused->Play();
    // Paused by the game before the application pauses, so neither the application's pause nor its
    // resume may log or move it.
    paused->Pause();
    source->Play();
    Steps(1);
    host.SimulatePause(true);
    // The notice arrives in the next frame, after that frame's time has passed.
    Steps(1);
    // Time stands at 0.25, not 0.125, since the frame that brings the notice is still played.
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.25f);
    Steps(20);
    EXPECT_EQ(source->Time(), 0.25f);
    // The pause was taken at frame 2 and 20 frames have passed, so the resume arrives at frame 23.
    // The remaining 0.25 s then end the clip at 25.
    host.SimulatePause(false);
    Steps(1);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.25f);
    // A source the game paused stays paused.
    EXPECT_TRUE(paused->IsPaused());
    EXPECT_FALSE(paused->IsPlaying());
    Steps(2);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(LogSince(start),
              (std::vector<std::string>{"0 effect half play", "0 effect half pause", "0 music half play",
                                        "2 music half pause", "23 music half unpause", "25 music half end"}));
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStops) {
    const std::int64_t start = Time::FrameCount();
    source->Play();
    // Takes effect at once: the stop is logged in the same frame as the play.
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    // A disabled source cannot play: one warning however often it is asked.
    source->Play();
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(console.WarningLines(),
              (std::vector<std::string>{"AudioSource on \"music\" is disabled: it cannot play."}));
    source->SetEnabled(true);
    source->Play();
    Steps(1);
    // Destruction comes at the end of the next frame.
    Object::Destroy(&source->GetGameObject());
    // The destruction itself stops the source, which gives the last "stop" at frame 2, and the
    // reference then tests false.
    Steps(1);
    EXPECT_FALSE(source);
    EXPECT_EQ(LogSince(start), (std::vector<std::string>{"0 music half play", "0 music half stop",
                                                         "0 music half play", "2 music half stop"}));
}

TEST_F(AudioSourceTest, ASourceWithoutClipOrWithAnEmptyOnePlaysNothing) {
    // The source is already stopped, so taking its clip away logs nothing.
    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(AudioPlayLog::Entries().empty());

    source->SetClip(AudioClip::Create("empty", 0, 1, 44100));
    // Looping must not keep an empty clip alive: it plays and ends within the same call.
    source->SetLoop(true);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    EXPECT_EQ(LogSince(Time::FrameCount()),
              (std::vector<std::string>{"0 music empty play", "0 music empty end"}));
    // The source is enabled, so neither case gives the warning about a disabled one.
    EXPECT_TRUE(console.Entries().empty());
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheOldOne) {
    source->Play();
    // The same clip again is no change, so playback goes on.
    source->SetClip(halfSecond);
    EXPECT_TRUE(source->IsPlaying());
    source->SetClip(AudioClip::Create("other", 100, 1, 44100));
    EXPECT_FALSE(source->IsPlaying());
    // The stop names "half", the clip that was playing, and not the new one.
    EXPECT_EQ(LogSince(Time::FrameCount()),
              (std::vector<std::string>{"0 music half play", "0 music half stop"}));
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabled) {
    Ref<GameObject> object = GameObject::Create("jingle");
    // Inactive before the component is added, so that the source is first enabled after it has its
    // clip and PlayOnAwake.
    object->SetActive(false);
    Ref<AudioSource> jingle = object->AddComponent<AudioSource>();
    jingle->SetClip(halfSecond);
    jingle->SetPlayOnAwake(true);
    EXPECT_FALSE(jingle->IsPlaying());
    object->SetActive(true);
    EXPECT_TRUE(jingle->IsPlaying());
}

TEST_F(AudioSourceTest, VolumeIsClampedToZeroToOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Pairs of the volume given and the volume kept.
    const std::pair<float, float> cases[] = {{0.3f, 0.3f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {nan, 0.0f}};
    for (const auto& [given, kept] : cases) {
        source->SetVolume(given);
        EXPECT_EQ(source->Volume(), kept) << given;
    }
    source->SetMute(true);
    EXPECT_TRUE(source->Mute());
}

}  // namespace
}  // namespace Engine
