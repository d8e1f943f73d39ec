/*
 * Runs real managers on a headless host with a hand-stepped clock and reads the results from the
 * audio play log. MakeManager builds a manager the way the scene does, and Played turns the log
 * into short lines to compare. Time moves only when a test steps the clock, so effects started one
 * after another are all still playing. Preferences live in a temporary folder of each test's own.
 */
#include "game/look/SoundManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayLog.h"
#include "engine/audio/AudioSource.h"

namespace {

namespace fs = std::filesystem;
using Engine::AudioClip;
using Engine::AudioPlayLog;
using Engine::AudioSource;
using Engine::Ref;

// The length in samples is the duration times the rate: the default 0.5 s gives 22050 samples of
// one channel at 44100 Hz.
std::shared_ptr<AudioClip> MakeClip(const std::string& name, float seconds = 0.5f) {
    return AudioClip::Create(name, static_cast<int>(seconds * 44100.0f), 1, 44100);
}

class SoundManagerTest : public ::testing::Test {
public:
    void SetUp() override {
        // The process id and the test name keep test runs that go on at the same time out of each
        // other's settings.
        _folder =
            fs::temp_directory_path() / ("sound_manager_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        Engine::PlayerPrefs::Open(_folder.string());
        Engine::World::Reset();
        Engine::Time::Reset();
        // The scene builds nothing, so the managers come from the tests alone.
        Engine::SceneManager::RegisterScene("Game", [] {});
        _host = std::make_unique<Engine::HeadlessHost>(_clock);
        _host->Boot();
        _clock.Step(1.0f / 16.0f);
        // Cleared last, so that nothing logged while booting counts in a test.
        AudioPlayLog::Clear();
    }
    void TearDown() override {
        _host->Shutdown();
        _host.reset();
        Engine::World::Reset();
        Engine::Time::Reset();
        AudioPlayLog::Clear();
        // The store is closed before its folder is deleted below.
        Engine::PlayerPrefs::Close();
        fs::remove_all(_folder);
    }

    // A manager with a music source and `poolSize` effect sources, built inactive and woken at once as
    // the scene template does, with the stored sound setting `stored` (none: no setting).
    Ref<SoundManager> MakeManager(int poolSize, std::optional<int> stored = 1) {
        // Written before the object is activated, because Awake reads the setting only once.
        if (stored) Engine::PlayerPrefs::SetInt(SoundManager::SOUND_KEY, *stored);
        Ref<Engine::GameObject> object = Engine::GameObject::Create("Sound");
        object->SetActive(false);
        Ref<SoundManager> manager = object->AddComponent<SoundManager>();
        Ref<Engine::GameObject> music = Engine::GameObject::Create("Music", &object->GetTransform());
        Ref<AudioSource> musicSource = music->AddComponent<AudioSource>();
        musicSource->SetClip(MakeClip("music", 20.0f));
        musicSource->SetLoop(true);
        manager->SetMusicSource(musicSource);
        std::vector<Ref<AudioSource>> pool;
        for (int i = 0; i < poolSize; ++i) {
            // The object names matter: they are the source names in the play log, such as
            // "Effect0".
            Ref<Engine::GameObject> effect =
                Engine::GameObject::Create("Effect" + std::to_string(i), &object->GetTransform());
            pool.push_back(effect->AddComponent<AudioSource>());
        }
        manager->SetSoundSources(pool);
        manager->SetUISlideClip(MakeClip("slide"));
        manager->SetButtonClickClip(MakeClip("click"));
        manager->SetWrongWordClip(MakeClip("wrong"));
        manager->SetAlreadyFoundWordClip(MakeClip("found"));
        std::vector<SoundManager::Clip> words;
        // Eight clips in order of length, so that index 0 is "word3" and index 7 is "word10", as
        // PlayWordEntry expects.
        for (int length = 3; length <= 10; ++length)
            words.push_back(MakeClip("word" + std::to_string(length)));
        manager->SetWordEntryClips(words);
        // Awake runs inside this call. When another manager is already registered, the new object
        // is destroyed here and the returned reference tests false.
        object->SetActive(true);
        return manager;
    }

    // "source clip action" for each entry of the play log.
    static std::vector<std::string> Played() {
        std::vector<std::string> lines;
        for (const AudioPlayLog::Entry& entry : AudioPlayLog::Entries())
            lines.push_back(entry.source + " " + entry.clip + " " + entry.action);
        return lines;
    }

    fs::path _folder;
    Engine::ManualClock _clock{1.0f / 16.0f};
    std::unique_ptr<Engine::HeadlessHost> _host;
    Engine::Console::Capture _console;
};

// The turns go 0, 1, 2 and back to 0. No clock step passes, so Effect0 is still playing the slide
// and its stop is logged before the new clip. The turn then moves to (0 + 1) % 3 = 1.
TEST_F(SoundManagerTest, EffectsTakeThePoolInTurnAndTheFourthStopsTheFirst) {
    Ref<SoundManager> manager = MakeManager(3);
    manager->PlayUISlide();
    manager->PlayButtonClick();
    manager->PlayWrongWord();
    manager->PlayAlreadyFoundWord();
    const std::vector<std::string> expected = {
        "Effect0 slide play", "Effect1 click play", "Effect2 wrong play",
        "Effect0 slide stop", "Effect0 found play",
    };
    EXPECT_EQ(expected, Played());
    EXPECT_EQ(1, manager->CurrentSoundIndex());
    EXPECT_TRUE(manager->SoundSources()[1]->IsPlaying());
    EXPECT_EQ("found", manager->SoundSources()[0]->Clip()->Name());
}

// The slide takes source 0 and leaves the turn at 1. The two calls with sound off return before
// the turn moves, so the next click lands on Effect1 and not on a later source.
TEST_F(SoundManagerTest, SoundOffPlaysNothingAndKeepsTheTurn) {
    Ref<SoundManager> manager = MakeManager(3);
    manager->PlayUISlide();
    manager->ControlSound(false);
    manager->PlayButtonClick();
    manager->PlayWordEntry(5);
    EXPECT_EQ(1, manager->CurrentSoundIndex());
    manager->ControlSound(true);
    manager->PlayButtonClick();
    EXPECT_EQ((std::vector<std::string>{"Effect0 slide play", "Effect1 click play"}), Played());
}

TEST_F(SoundManagerTest, EachWordLengthHasItsClipAndOthersPlayNothing) {
    struct Case {
        int length;
        const char* clip;  // null: nothing plays
    };
    // Both ends of the range, their neighbours outside it, and the integer limits, where
    // subtracting the shortest length before checking the range would overflow for INT_MIN.
    const std::vector<Case> cases = {{3, "word3"},  {4, "word4"},       {10, "word10"},
                                     {2, nullptr},  {11, nullptr},      {0, nullptr},
                                     {-1, nullptr}, {INT_MIN, nullptr}, {INT_MAX, nullptr}};
    Ref<SoundManager> manager = MakeManager(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        AudioPlayLog::Clear();
        const int before = manager->CurrentSoundIndex();
        manager->PlayWordEntry(c.length);
        if (c.clip == nullptr) {
            EXPECT_TRUE(Played().empty());
            EXPECT_EQ(before, manager->CurrentSoundIndex());
        } else {
            // Stops the test here on an empty log, since back() on it is undefined.
            ASSERT_FALSE(AudioPlayLog::Entries().empty());
            // The last entry is compared and not the first: with two sources, "word10" comes round
            // to Effect0 again, so a stop of "word3" is logged before its play.
            EXPECT_EQ(c.clip, AudioPlayLog::Entries().back().clip);
            EXPECT_EQ("play", AudioPlayLog::Entries().back().action);
        }
    }
}

TEST_F(SoundManagerTest, MissingClipsAndAnEmptyPoolPlayNothing) {
    // With no sources PlaySound must return early, as its turn is taken modulo the pool size and a
    // size of 0 would divide by zero.
    Ref<SoundManager> manager = MakeManager(0);
    manager->PlayUISlide();
    manager->PlayWordEntry(3);
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(0, manager->CurrentSoundIndex());

    // The first manager has to go, or the next one would find it registered and destroy itself
    // while waking.
    Engine::Object::DestroyImmediate(&manager->GetGameObject());
    Ref<SoundManager> shortList = MakeManager(2);
    shortList->SetWordEntryClips({MakeClip("word3")});
    // Four letters pass the length check and give index 1, which is past the end of the one-clip
    // list.
    shortList->PlayWordEntry(4);   // no clip for four letters in a short list
    shortList->PlayResultsOpen();  // never set
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(0, shortList->CurrentSoundIndex());
}

TEST_F(SoundManagerTest, EffectsAreOnOnlyWhenTheStoredSettingIsOne) {
    // The setting must equal 1; being nonzero is not enough, so 2 and -1 leave effects off.
    const std::vector<std::pair<std::optional<int>, bool>> cases = {
        {std::nullopt, false}, {0, false}, {1, true}, {2, false}, {-1, false}};
    for (const auto& [stored, on] : cases) {
        SCOPED_TRACE(stored ? std::to_string(*stored) : "none");
        // Removes the value of the round before, so that a case without a setting really has none
        // wherever it stands in the list.
        Engine::PlayerPrefs::DeleteAll();
        Ref<SoundManager> manager = MakeManager(1, stored);
        EXPECT_EQ(on, manager->IsSoundOn());
        // Frees the single registered place for the next round's manager.
        Engine::Object::DestroyImmediate(&manager->GetGameObject());
    }
}

TEST_F(SoundManagerTest, MusicPlaysPausesAndResumesWhereItWas) {
    Ref<SoundManager> manager = MakeManager(1);
    Ref<AudioSource> music = manager->MusicSource();
    manager->ControlMusic(true);
    // Eight steps of 1/16 s bring the track to 0.5 s. The same time passes again during the pause
    // below, so a track that ran on or started over would read 1.0 or 0 at the end.
    for (int i = 0; i < 8; ++i) _clock.Step(1.0f / 16.0f);
    manager->ControlMusic(true);  // already playing: goes on
    EXPECT_NEAR(0.5f, music->Time(), 1e-3f);
    manager->ControlMusic(false);
    EXPECT_FALSE(music->IsPlaying());
    for (int i = 0; i < 8; ++i) _clock.Step(1.0f / 16.0f);
    manager->ControlMusic(true);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_NEAR(0.5f, music->Time(), 1e-3f);
    // Two plays for three calls with true: the one made while the music was playing logged
    // nothing.
    EXPECT_EQ((std::vector<std::string>{"Music music play", "Music music pause", "Music music play"}),
              Played());
}

TEST_F(SoundManagerTest, ASecondManagerDestroysItsOwnObject) {
    Ref<SoundManager> first = MakeManager(1);
    Ref<SoundManager> second = MakeManager(1);
    // The reference is already empty here because the duplicate destroyed its object at once,
    // during activation inside MakeManager.
    EXPECT_FALSE(second);
    EXPECT_EQ(first, SoundManager::Instance());
}

}  // namespace
