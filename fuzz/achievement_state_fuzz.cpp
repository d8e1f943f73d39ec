// The achievement counter on state from outside: the input gives the two stored count texts, a sync
// answer body and a sequence of rule calls (words, round ends, shares, direct changes, the answer, a
// reload). Nothing may crash; after every step each count lies in 0..required, and at the end the stored
// texts hold every entry and read back to the same counts.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/SceneManager.h"
#include "game/player/Achievements.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/Toast.h"
#include "game/round/GameConfig.h"
#include "game/round/GameInfoData.h"
#include "game/server/ServerAnswer.h"
#include "game/server/UserAchievementsData.h"
#include "runtime/Exception.h"
#include "sdk/analytics/Analytics.h"

namespace {

using Engine::Ref;

// Calls std::abort rather than assert, so a failed check still stops the run when NDEBUG is
// defined, and libFuzzer reports the abort as a crash and keeps the input.
void Require(bool condition) {
    if (!condition) std::abort();
}

// Required counts of every kind: 1, small, large, the 32-bit limit, and 0 (complete from the start).
std::string Catalogue() {
    // The seven values repeat along the catalogue through position % 7: position 9 gives index 2
    // and so requires 10, position 5 gives index 5 and requires 0.
    const std::int32_t required[] = {1, 3, 10, 250, 2147483647, 0, 5};
    std::string text = "[";
    for (int position = 0; position < Achievements::CATALOGUE_SIZE; ++position) {
        // Positions below FIRST_STATISTIC get the a_ prefix and the rest stat_; the position
        // number at the end keeps every name unique.
        const std::string name =
            (position < Achievements::FIRST_STATISTIC ? "a_" : "stat_") + std::to_string(position);
        if (position > 0) text += ",";
        text += R"({"name": ")" + name + R"(", "description": "d", "image": "i", "requiredCount": )" +
                std::to_string(required[position % 7]) +
                R"(, "pointValue": 1, "trigger": {"event": "e", "code": []}})";
    }
    return text + "]";
}

// Built once and kept for the whole process, so the counts of one input are still in memory when
// the next one starts. The clock is declared before the host made from it, and members are
// destroyed in reverse order, so the clock outlives the host.
struct Setup {
    Engine::ManualClock clock{1.0f / 60.0f};
    std::unique_ptr<Engine::HeadlessHost> host;
    Ref<Achievements> achievements;

    Setup() {
        // The process id in the folder name keeps fuzzers running side by side from writing to
        // each other's catalogue and stored texts.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("achievement_state_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "assets" / "achievements");
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // catalogue is complete on disk before the component is created below.
        std::ofstream(folder / "assets" / "achievements" / "catalogue.json", std::ios::binary) << Catalogue();
        Engine::PlayerPrefs::Open(folder.string());
        Engine::ResourcePath::SetAssetRoots({folder / "assets"});
        Engine::SceneManager::RegisterScene("Game", [] {});
        host = std::make_unique<Engine::HeadlessHost>(clock);
        host->Boot();
        Zorv::Ostrel::GameData::Analytics::StartRecordingForTests();
        achievements = Engine::GameObject::Create("Achievements")->AddComponent<Achievements>();
        // Guards the harness itself: with a short or empty catalogue the range checks would loop
        // over too few entries and pass without testing much.
        Require(achievements->achievementData().size() ==
                static_cast<std::size_t>(Achievements::CATALOGUE_SIZE));
    }
};

// A required count of 3 allows 0 to 3, and one of 0 allows only 0. The max with 0 keeps the upper
// bound from going below the lower one if a requirement were ever negative.
void RequireInRange(const Achievements& achievements) {
    for (const auto& entry : achievements.achievementData())
        Require(entry->currentCount >= 0 && entry->currentCount <= std::max(0, entry->requiredCount));
}

// Returns plain copies in catalogue order, so a snapshot stays as it was while a later reload
// changes the live entries.
std::vector<std::int32_t> CountsOf(const Achievements& achievements) {
    std::vector<std::int32_t> counts;
    for (const auto& entry : achievements.achievementData()) counts.push_back(entry->currentCount);
    return counts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    Achievements& achievements = *setup.achievements;
    FuzzedDataProvider input(data, size);

    // Both texts have to be in place before SetAchievements below, which loads the counts from
    // them. The lengths are upper limits; a shorter text leaves more bytes for the rule calls.
    PlayerPrefsManager::SetAchievements(input.ConsumeRandomLengthString(512));
    PlayerPrefsManager::SetStats(input.ConsumeRandomLengthString(128));
    UserAchievementsData answer;
    bool answerRead = false;
    // Text the reader refuses is an expected result. answerRead then stays false, and step 4 does
    // nothing instead of applying an answer that may be half filled.
    try {
        ServerAnswer::ReadAchievementSync(input.ConsumeRandomLengthString(512), answer);
        answerRead = true;
    } catch (const System::Exception&) {
    }
    achievements.SetAchievements();
    RequireInRange(achievements);

    GameConfig::ResetState();
    // Each pass takes at least one byte for the selector, so the loop ends whatever the steps
    // themselves consume.
    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange<int>(0, 7)) {
            case 0:
                achievements.AddWordFound(input.ConsumeRandomLengthString(16),
                                          input.ConsumeIntegral<std::int32_t>(),
                                          input.ConsumeIntegral<std::int32_t>(), input.ConsumeBool(),
                                          input.ConsumeIntegralInRange<std::int32_t>(-1, 12));
                break;
            case 1:
                achievements.AddGameEnd(
                    input.ConsumeIntegralInRange<std::int32_t>(-2, 12), input.ConsumeIntegral<std::int32_t>(),
                    input.ConsumeIntegral<std::int32_t>(), input.ConsumeIntegral<std::int32_t>(),
                    input.ConsumeIntegral<std::int32_t>());
                break;
            case 2:
                achievements.AddShare(input.PickValueInArray({"facebook", "twitter", "friend", "other"}));
                break;
            case 3:
                // Covers negative positions and negative as well as very large amounts. Both calls
                // form one step, so the range check after the switch sees the counts only once
                // CheckLocalChanges has run.
                achievements.AddAchievement(input.ConsumeIntegralInRange<std::int32_t>(-2, 76),
                                            input.ConsumeIntegral<std::int32_t>());
                achievements.CheckLocalChanges();
                break;
            case 4:
                if (answerRead) achievements.OnAchievementsUpdate(answer);
                break;
            case 5:
                achievements.SetAchievements();
                break;
            case 6: {
                GameConfig::SetMode(static_cast<GameMode>(input.ConsumeIntegralInRange<int>(0, 2)));
                GameConfig::SetType(static_cast<GameType>(input.ConsumeIntegralInRange<int>(0, 2)));
                GameConfig::SetTime(
                    input.PickValueInArray({GameTimer::Regular, GameTimer::Extended, GameTimer::Infinite}));
                // A fresh data object has to be set first, because the next statement writes
                // through GameConfig::Data(). The time left runs from below zero up to the 32-bit
                // limit.
                GameConfig::SetData(std::make_shared<GameInfoData>());
                GameConfig::Data()->timeRemaining =
                    input.ConsumeFloatingPointInRange<double>(-10.0, 2147483647.0);
                break;
            }
            default:
                // Selector 7, the one value without a case of its own, lands here and moves the
                // clock on by 0 to 40 in a single step.
                setup.clock.Step(input.ConsumeFloatingPointInRange<float>(0.0f, 40.0f));
                break;
        }
        RequireInRange(achievements);
    }

    // An answer reaching nothing stores every count; the texts then read back to the same counts.
    achievements.OnAchievementsUpdate(UserAchievementsData{});
    // Taken after the empty answer has been applied and before the reload, so the last comparison
    // covers storing and reading back, not the rule calls.
    const std::vector<std::int32_t> counts = CountsOf(achievements);
    Require(PlayerPrefsManager::GetAchievements() == achievements.AchievementsText());
    Require(PlayerPrefsManager::GetStats() == achievements.StatsText());
    achievements.SetAchievements();
    Require(CountsOf(achievements) == counts);

    // This state is static and outlives the call, so it is reset for the next input. The counts
    // need no reset here, as the next call replaces the stored texts and reloads.
    GameConfig::ResetState();
    Toast::ResetForTests();
    Zorv::Ostrel::GameData::Analytics::StartRecordingForTests();
    return 0;
}
