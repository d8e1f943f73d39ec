// The achievement counter: holds the catalogue with the player's counts, applies the counting rules when
// a word is found, a round ends or something is shared, stores the counts in the current language's player
// data at once and sends them to the game server at most every 30 s when something changed. An entry that
// reaches its required count is reported to analytics and queued as a toast.
// One per scene: a second one destroys its own object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/TextAssetRef.h"
#include "game/player/AchievementData.h"

class UserAchievementsData;

class Achievements : public Engine::Behaviour {
public:
    RT_CLASS(Achievements);

    // The catalogue's shape: 62 achievements, then 12 statistics.
    static constexpr std::int32_t CATALOGUE_SIZE = 74;
    static constexpr std::int32_t FIRST_STATISTIC = 62;
    static constexpr const char* STATISTIC_PREFIX = "stat_";
    // The change that brings any incomplete count back to 0.
    static constexpr std::int32_t RESET = -9999999;
    // Unscaled seconds between sync checks.
    static constexpr float SYNC_INTERVAL = 30.0f;
    // The rank the solo and pass-and-play rounds report.
    static constexpr std::int32_t NO_RANK = 10000;

    Achievements() = default;

    static Engine::Ref<Achievements> Instance() { return _instance; }

    // The catalogue text, read when the component wakes (and by LoadCatalogue).
    Engine::TextAssetRef _achievementsJson{"achievements/catalogue"};

    // The catalogue with the current counts; empty when the catalogue did not read.
    const std::vector<std::shared_ptr<AchievementData>>& achievementData() const { return _achievementData; }

    // Reads `_achievementsJson` again into achievementData (counts 0). A text that does not parse or is
    // not 74 entries with the statistics at 62 to 73 leaves the catalogue empty, with one console error
    // naming the asset. Returns whether it read.
    bool LoadCatalogue();

    // Loads the current language's stored counts: missing and bad items read 0 (one warning for any bad
    // item), extra items are ignored, values are clamped to 0..required. The stored texts are not rewritten.
    void SetAchievements();
    // Sends the stored counts; the answer goes to the counts as OnAchievementsUpdate says, less what
    // changed locally while the request was out. No overlay; a failure changes nothing.
    void SyncAchievements();
    // Takes the server's counts for the entries its lists reach (clamped to 0..required); the others keep
    // theirs. Then stores every count.
    void OnAchievementsUpdate(const UserAchievementsData& data);
    // Changes one entry's count by `change`, clamped to 0..required. A position outside the catalogue and a
    // complete entry are left alone.
    void AddAchievement(std::int32_t position, std::int32_t change);
    // Stores the counts when they changed since they were last stored.
    void CheckLocalChanges();

    // A newly found valid word: the round score after it, its own score, whether its reverse was found
    // before and the round's longest word length.
    void AddWordFound(const std::string& word, std::int32_t roundScore, std::int32_t wordScore,
                      bool reverseFound, std::int32_t longestWordLength);
    // A finished round: rank (10000 outside online play), round score, score left, words found and left.
    void AddGameEnd(std::int32_t rank, std::int32_t roundScore, std::int32_t scoreLeft,
                    std::int32_t wordsFound, std::int32_t wordsLeft);
    // A share: "facebook", "twitter" or "friend"; anything else counts nothing.
    void AddShare(std::string_view shareType);

    bool ChangesPending() const { return _changesPending; }
    bool ChangesPendingLocal() const { return _changesPendingLocal; }

    // The counts as stored: the achievements' and the statistics' counts joined by "|".
    std::string AchievementsText() const;
    std::string StatsText() const;

    // For tests: what reached the counter, in order, while recording.
    struct Call {
        std::string method;                 // "AddWordFound" or "AddGameEnd"
        std::string word;                   // AddWordFound only
        std::vector<std::int64_t> numbers;  // the other arguments in order; a flag as 0 or 1
    };
    // Starts an empty log; `onCall`, when given, runs after each call is logged (a test can look at the
    // caller's state at that moment).
    static void StartCallLogForTests(std::function<void(const Call&)> onCall = {});
    static void StopCallLogForTests();
    static const std::vector<Call>& CallLogForTests() { return _callLog; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void Log(Call call);

    // Takes the answer of a sync that sent `sent` (every entry's count when it was sent).
    void ApplySync(const UserAchievementsData& data, const std::vector<std::int32_t>& sent);
    std::vector<std::int32_t> Counts() const;
    std::string JoinCounts(bool statistics) const;
    void StoreCounts();

    std::vector<std::shared_ptr<AchievementData>> _achievementData;
    // Catalogue positions of the achievements and of the statistics, in catalogue order.
    std::vector<std::int32_t> _achievementPositions;
    std::vector<std::int32_t> _statisticPositions;
    bool _changesPending = false;
    bool _changesPendingLocal = false;
    float _timePassed = 0.0f;

    static inline Engine::Ref<Achievements> _instance;
    static inline bool _logging = false;
    static inline std::vector<Call> _callLog;
    static inline std::function<void(const Call&)> _onCall;
};
