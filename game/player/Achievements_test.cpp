/*
 * Checks how the achievement counter turns words, finished rounds and shares into counts, and how
 * those counts reach the stored texts and the game server. The fixture writes a generated
 * catalogue into a temporary asset folder and creates the component on it, so an asset has to be
 * in place before the component is made. Rule tests take a snapshot of the counts, run one action
 * and compare the differences by position with an expected map, which also catches increments
 * nobody expected. Storage tests put texts straight into the preferences and read them back
 * through the component. Sync tests step the clock past the thirty-second interval and count the
 * requests that arrive at the test server, with faults added to hold or spoil an answer.
 */
#include "game/player/Achievements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ResourcePath.h"
#include "engine/Time.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/Toast.h"
#include "game/round/GameConfig.h"
#include "game/round/GameInfoData.h"
#include "game/server/UserAchievementsData.h"
#include "game/server/testing/GameServerFixture.h"
#include "sdk/analytics/Analytics.h"

namespace {

using Zorv::Ostrel::GameData::Analytics;

// Large enough that no rule completes an entry unless a test lowers it.
constexpr std::int32_t kLarge = 1000000;
// Used both to look up arrivals and as the first part of a fault rule, so the two have to name the
// same script.
constexpr const char* kSync = "syncAchievements.php";

// A catalogue text of 74 entries, achievements "a_N" then statistics "stat_N", each with `required`
// unless `overrides` names its position.
std::string CatalogueJson(const std::map<int, std::int32_t>& overrides = {}, std::int32_t required = kLarge,
                          int size = Achievements::CATALOGUE_SIZE) {
    std::string text = "[";
    for (int position = 0; position < size; ++position) {
        const auto found = overrides.find(position);
        const std::int32_t count = found == overrides.end() ? required : found->second;
        // The prefix has to change exactly at FIRST_STATISTIC: a catalogue with a "stat_" name
        // before it or an "a_" name after it is expected to be rejected as a whole.
        const std::string name =
            (position < Achievements::FIRST_STATISTIC ? "a_" : "stat_") + std::to_string(position);
        if (position > 0) text += ",";
        text += R"({"name": ")" + name + R"(", "description": "d", "image": "i", "requiredCount": )" +
                std::to_string(count) + R"(, "pointValue": 5, "trigger": {"event": "e", "code": ["c"]}})";
    }
    return text + "]";
}

// Builds the stored form of a list of counts: {0, 1, 1} becomes "0|1|1", and an empty list becomes
// an empty text.
std::string Joined(const std::vector<std::int32_t>& counts) {
    std::string text;
    for (std::size_t index = 0; index < counts.size(); ++index)
        text += (index == 0 ? "" : "|") + std::to_string(counts[index]);
    return text;
}

// One more than the number of separators, so empty items count too: "|1||" has three separators
// and four items. The empty text is the exception and has none.
std::size_t ItemCount(const std::string& text) {
    return text.empty() ? 0 : static_cast<std::size_t>(std::count(text.begin(), text.end(), '|')) + 1;
}

// The count changes between two snapshots, by position.
using Changes = std::map<int, std::int64_t>;

// Expected changes: +1 for each of `added`, `reset` for each of `resets`.
Changes Expect(const std::vector<int>& added, const std::vector<int>& resets = {}, std::int64_t reset = 0) {
    // Both loops add to the map, so a position named in both lists gets the sum. With `reset` left
    // at 0, a listed reset would create an entry of 0, which ChangesOf never produces, and the
    // comparison would fail.
    Changes changes;
    for (int position : added) changes[position] += 1;
    for (int position : resets) changes[position] += reset;
    return changes;
}

// Gives failure messages such as "21:1 36:1 ", in ascending position because the map is ordered.
std::string Describe(const Changes& changes) {
    std::string text;
    for (const auto& [position, change] : changes)
        text += std::to_string(position) + ":" + std::to_string(change) + " ";
    return text;
}

// Holds one live counter and the asset folder it reads from. Tests that need other required counts
// replace the counter through UseCatalogue instead of editing its entries.
class AchievementsTest : public GameServerFixture {
protected:
    void SetUp() override {
        GameServerFixture::SetUp();
        // The base SetUp has to run first, since the asset folder is placed inside the preferences
        // folder it provides.
        _assets = _prefsFolder / "assets";
        std::filesystem::create_directories(_assets / "achievements");
        Engine::ResourcePath::SetAssetRoots({_assets});
        GameConfig::ResetState();
        Toast::ResetForTests();
        // The catalogue is written after the roots are set and before Create, because the
        // component reads it when it is made.
        WriteAsset("achievements/catalogue", CatalogueJson());
        Create();
    }
    void TearDown() override {
        // The component goes first, while the asset roots and the server fixture still exist. A
        // test may already have replaced the object, so the reference is checked.
        if (_object) Engine::Object::DestroyImmediate(_object.Get());
        // One sync test sets the scale to 0; left like that, it would carry over into later tests.
        Engine::Time::SetTimeScale(1.0f);
        GameConfig::ResetState();
        Toast::ResetForTests();
        Engine::ResourcePath::SetAssetRoots({});
        GameServerFixture::TearDown();
    }

    void WriteAsset(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it. The folder has to exist already; SetUp makes only "achievements".
        std::ofstream(_assets / (name + ".json"), std::ios::binary) << text;
    }
    // A fresh counter on the catalogue `text`.
    void UseCatalogue(const std::string& text) {
        // The old counter is destroyed before the new text is written, so it never runs beside its
        // successor. The stored texts in the preferences are left as they are.
        if (_object) Engine::Object::DestroyImmediate(_object.Get());
        WriteAsset("achievements/catalogue", text);
        Create();
    }
    void Create() {
        _object = Engine::GameObject::Create("Achievements");
        _achievements = _object->AddComponent<Achievements>();
    }

    // Returns a copy, so a snapshot taken before an action stays unchanged by it. After a rejected
    // catalogue the result is empty and must not be indexed.
    std::vector<std::int32_t> Counts() const {
        std::vector<std::int32_t> counts;
        for (const auto& entry : _achievements->achievementData()) counts.push_back(entry->currentCount);
        return counts;
    }
    // Positions whose count stayed the same are left out, so an action without effect gives an
    // empty map. The subtraction is done in 64 bits. The action must not replace the catalogue by
    // one of another size, as both snapshots are read by the same position.
    template <class F>
    Changes ChangesOf(F&& action) {
        const std::vector<std::int32_t> before = Counts();
        action();
        const std::vector<std::int32_t> after = Counts();
        Changes changes;
        for (std::size_t position = 0; position < after.size(); ++position)
            if (after[position] != before[position])
                changes[static_cast<int>(position)] = std::int64_t{after[position]} - before[position];
        return changes;
    }
    // Every count set to `value` through the rules' own entry point, then stored.
    void SetAll(std::int32_t value) {
        // Adds the difference to the present count: from 6 to 5 it passes -1, from 0 to 5 it
        // passes 5. Complete entries ignore changes, so this works only while the counts are below
        // what their entries require.
        for (int position = 0; position < Achievements::CATALOGUE_SIZE; ++position)
            _achievements->AddAchievement(position, value - Counts()[static_cast<std::size_t>(position)]);
        _achievements->CheckLocalChanges();
    }

    // A round whose clock shows `timeRemaining` seconds (solo: of `timer`).
    static void Round(GameMode mode, double timeRemaining, GameTimer timer = GameTimer::Regular) {
        GameConfig::SetMode(mode);
        GameConfig::SetTime(timer);
        // Each round gets new data, so nothing from an earlier case remains; it must be set before
        // the clock is written through Data().
        GameConfig::SetData(std::make_shared<GameInfoData>());
        GameConfig::Data()->timeRemaining = timeRemaining;
    }

    // Counts requests that reached the server since the arrivals were last cleared, including
    // those answered with a fault.
    std::size_t SyncsSent() { return Server().ArrivalTimes(kSync).size(); }
    // Steps a few frames so that answers in flight arrive.
    void Settle() {
        for (int frame = 0; frame < 4; ++frame) Step();
    }

    static StandIn::FaultRule Fault(const std::string& text) {
        std::string error;
        std::optional<StandIn::FaultRule> rule = StandIn::FaultRule::Parse(text, &error);
        // A fatal assertion cannot be used in a function that returns a value, so a bad rule text
        // marks the test as failed and a default rule is returned to let it go on.
        EXPECT_TRUE(rule.has_value()) << text << ": " << error;
        return rule.value_or(StandIn::FaultRule{});
    }

    // Keeps the order of recording. The list grows during a test, so a test looking for one more
    // event compares with the size it had before.
    std::vector<Analytics::RecordedEvent> Earned() const {
        std::vector<Analytics::RecordedEvent> events;
        for (const auto& event : Analytics::RecordedEvents())
            if (event.name == "achievement_earned") events.push_back(event);
        return events;
    }

    std::filesystem::path _assets;
    Engine::Ref<Engine::GameObject> _object;
    // Lives on _object and is replaced along with it, so a reference kept from before UseCatalogue
    // no longer points to the live counter.
    Engine::Ref<Achievements> _achievements;
};

// --- Word rules ---

struct WordCase {
    std::string word;
    bool reverseFound;
    // Written to the round clock, which the rules for the last seconds read; the word call itself
    // receives no time.
    double secondsLeft;
    std::vector<int> added;
};

TEST_F(AchievementsTest, WordRulesCountByLengthReverseAndTheLastSeconds) {
    // These four positions go up for any word, whatever its length, so each case gets them through
    // `with`.
    const std::vector<int> every = {21, 22, 23, 24};
    const auto with = [&every](std::vector<int> more) {
        more.insert(more.end(), every.begin(), every.end());
        return more;
    };
    // The cases sit on the edges of the rules. HOUSE adds 33 with 2 seconds left but not with 3.
    // ZORV adds 36 in capitals only, and 37 goes to reversed words of four letters, 38 to those of
    // five. The Turkish word has five letters but ten bytes in UTF-8; counted in bytes it would
    // land on 7, the position for ten letters. Eleven letters add nothing beyond the common four.
    const std::vector<WordCase> cases = {
        {"CAT", false, 60, with({})},
        {"ZORV", false, 60, with({36})},
        {"ZORV", true, 60, with({36, 37})},
        {"ZORK", true, 60, with({37})},
        {"zorv", false, 60, with({})},
        {"HOUSE", false, 60, with({15, 16})},
        {"HOUSE", false, 2, with({15, 16, 33})},
        {"HOUSE", false, 3, with({15, 16})},
        {"HOUSE", true, 1.5, with({15, 16, 33, 38})},
        {"ÇİĞÖŞ", false, 60, with({15, 16})},
        {"ABCDEF", false, 1, with({3})},
        {"ABCDEFG", false, 60, with({4, 17, 18})},
        {"ABCDEFG", false, 0, with({4, 17, 18, 34})},
        {"ABCDEFGH", true, 1, with({5})},
        {"ABCDEFGHI", false, 60, with({6, 19, 20})},
        {"ABCDEFGHI", false, 2, with({6, 19, 20, 35})},
        {"ABCDEFGHIJ", false, 2, with({7})},
        {"ABCDEFGHIJK", false, 2, with({})},
    };
    // Counts pile up from case to case, which does no harm: only differences are compared, and
    // kLarge keeps the entries from completing and freezing.
    for (const WordCase& c : cases) {
        Round(GameMode::Online, c.secondsLeft);
        // No score line is crossed and the word is not the longest.
        const Changes changes =
            ChangesOf([&] { _achievements->AddWordFound(c.word, 10, 0, c.reverseFound, 0); });
        EXPECT_EQ(Expect(c.added), changes)
            << c.word << " at " << c.secondsLeft << " s: " << Describe(changes);
    }
}

// Total scores around one word. The call takes the total after the word and the word's own score,
// so the earlier total is the difference of the two.
struct ScoreCase {
    std::int32_t before;
    std::int32_t after;
    std::vector<int> added;
};

TEST_F(AchievementsTest, OnlyTheFirstScoreLineTheWordCrossesCounts) {
    // A line counts when the earlier total is below it and the new one reaches it: 49 to 50 adds
    // 8, while 100 to 100 adds nothing. Positions 8 to 12 stand for 50, 100, 150, 200 and 250.
    // From 40 to 110 both 50 and 100 are crossed, but only 8 goes up. The line at 100 also adds 13
    // and the one at 150 also adds 14, so 95 to 160 gives 9 and 13 and nothing for 150.
    const std::vector<ScoreCase> cases = {
        {40, 110, {8}},   {95, 160, {9, 13}}, {149, 151, {10, 14}}, {0, 260, {8}},
        {199, 200, {11}}, {249, 250, {12}},   {250, 300, {}},       {50, 60, {}},
        {49, 50, {8}},    {100, 100, {}},     {-100, 60, {8}},
    };
    Round(GameMode::Online, 60);
    for (const ScoreCase& c : cases) {
        const std::int32_t wordScore = static_cast<std::int32_t>(std::int64_t{c.after} - c.before);
        Changes changes =
            ChangesOf([&] { _achievements->AddWordFound("CAT", c.after, wordScore, false, 0); });
        // Any word adds these four, so they are removed to let the cases list score positions
        // only.
        for (int every : {21, 22, 23, 24}) changes.erase(every);
        EXPECT_EQ(Expect(c.added), changes) << c.before << " -> " << c.after << ": " << Describe(changes);
    }
}

struct LongestCase {
    std::string name;
    GameMode mode;
    GameTimer timer;
    double timeRemaining;
    // The length passed as the longest word. CAT has three letters, so 3 lets the rules apply and
    // 4 does not.
    std::int32_t longest;
    std::vector<int> added;
};

TEST_F(AchievementsTest, LongestWordRulesReadTheRoundClock) {
    // Positions 52 to 54 go by the time played in a 90-second solo round: 90 - 89.5 = 0.5 s adds
    // all three, 6 s still does, 10.5 s leaves only 52, and 25 s none. Position 51 is expected
    // with 89.5, 95 or 2147483617 on the clock, but not with 89 or 84.
    const std::vector<LongestCase> cases = {
        {"solo 90 s at 0.5 s of play", GameMode::Solo, GameTimer::Regular, 89.5, 3, {51, 52, 53, 54}},
        {"solo 90 s at 6 s", GameMode::Solo, GameTimer::Regular, 84, 3, {52, 53, 54}},
        {"solo 90 s at 10.5 s", GameMode::Solo, GameTimer::Regular, 79.5, 3, {52}},
        {"solo 90 s at 25 s", GameMode::Solo, GameTimer::Regular, 65, 3, {}},
        {"infinite at 30 s", GameMode::Solo, GameTimer::Infinite, 2147483647.0 - 30, 3, {51}},
        {"online at 95 s left", GameMode::Online, GameTimer::Regular, 95, 3, {51}},
        {"online at 89 s left", GameMode::Online, GameTimer::Regular, 89, 3, {}},
        {"not the longest", GameMode::Solo, GameTimer::Regular, 89.5, 4, {}},
    };
    for (const LongestCase& c : cases) {
        Round(c.mode, c.timeRemaining, c.timer);
        Changes changes = ChangesOf([&] { _achievements->AddWordFound("CAT", 3, 3, false, c.longest); });
        for (int every : {21, 22, 23, 24}) changes.erase(every);
        EXPECT_EQ(Expect(c.added), changes) << c.name << ": " << Describe(changes);
    }
}

// --- Round-end rules ---

struct GameEndCase {
    std::string name;
    GameMode mode;
    GameType type;
    // Places start at 1. With 0 or a negative number the rank rules neither add nor reset; modes
    // without a ranking pass NO_RANK.
    std::int32_t rank;
    std::int32_t score;
    // The part of the score not reached, so the ratio is score / (score + scoreLeft): 9 and 1 make
    // 90 percent and add 47 to 49, 300 and 0 add 50 as well. With 0 and 0 there is no ratio and
    // nothing is added.
    std::int32_t scoreLeft;
    std::int32_t found;
    // Works like scoreLeft for words: 3 found and 1 left is 75 percent and adds 43 and 44, while 1
    // and 1 is 50 percent and adds 43 alone. None left adds 43 to 46.
    std::int32_t left;
    std::vector<int> added;
    // Positions expected to drop from the prepared streak to 0.
    std::vector<int> resets;
};

// Positions 29 to 32 are streaks over places: rank 1 extends all four, ranks 2 and 3 reset 31 and
// 32, rank 4 also resets 30, and rank 11 resets all of them. In solo rounds a score of 90 resets
// 13 and 14, while 120 resets just 14. Position 28 needs more than 1000 points, so 1001 adds it
// and 1000 does not.
TEST_F(AchievementsTest, RoundEndRulesAddAndResetByModeRankScoreAndRatios) {
    using enum GameMode;
    using enum GameType;
    constexpr std::int32_t kSolo = Achievements::NO_RANK;
    // Scores of 500 of 1500 and no words keep the streak resets and the ratio lines out of the rank cases.
    const std::vector<GameEndCase> cases = {
        {"rank 1 Classic",
         Online,
         Classic,
         1,
         500,
         1000,
         0,
         0,
         {39, 40, 41, 42, 1, 29, 30, 31, 32, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67},
         {}},
        {"rank 1 Idealist",
         Online,
         Idealist,
         1,
         500,
         1000,
         0,
         0,
         {39, 40, 41, 42, 1, 29, 30, 31, 32, 57, 58, 59, 60, 61, 62, 63, 64, 71, 72, 73},
         {}},
        {"rank 2 Rationalist",
         Online,
         Rationalist,
         2,
         500,
         1000,
         0,
         0,
         {39, 40, 41, 42, 1, 29, 30, 63, 64, 69, 70},
         {31, 32}},
        {"rank 3 Idealist",
         Online,
         Idealist,
         3,
         500,
         1000,
         0,
         0,
         {39, 40, 41, 42, 1, 29, 30, 63, 64, 56, 72, 73},
         {31, 32}},
        {"rank 4 Classic",
         Online,
         Classic,
         4,
         500,
         1000,
         0,
         0,
         {39, 40, 41, 42, 1, 29, 64, 67},
         {30, 31, 32}},
        {"rank 10 Rationalist",
         Online,
         Rationalist,
         10,
         500,
         1000,
         0,
         0,
         {39, 40, 41, 42, 1, 29, 64, 55, 70},
         {30, 31, 32}},
        {"rank 11", Online, Classic, 11, 500, 1000, 0, 0, {39, 40, 41, 42, 1}, {29, 30, 31, 32}},
        {"rank 0 is no place", Online, Classic, 0, 500, 1000, 0, 0, {39, 40, 41, 42, 1}, {}},
        {"rank -3 is no place", Online, Classic, -3, 500, 1000, 0, 0, {39, 40, 41, 42, 1}, {}},
        {"score 1001", Online, Classic, 11, 1001, 5000, 0, 0, {39, 40, 41, 42, 1, 28}, {29, 30, 31, 32}},
        {"score 1000", Online, Classic, 11, 1000, 5000, 0, 0, {39, 40, 41, 42, 1}, {29, 30, 31, 32}},
        {"solo 120 resets 14 only", Solo, Classic, kSolo, 120, 1000, 0, 0, {39, 40, 41, 42, 0}, {14}},
        {"solo 90 resets both", Solo, Classic, kSolo, 90, 1000, 0, 0, {39, 40, 41, 42, 0}, {13, 14}},
        {"pass and play 150", PassAndPlay, Classic, kSolo, 150, 1000, 0, 0, {39, 40, 41, 42, 2}, {}},
        {"words left 0", Solo, Classic, kSolo, 500, 1000, 7, 0, {39, 40, 41, 42, 0, 43, 44, 45, 46}, {}},
        {"3 of 4 words", Solo, Classic, kSolo, 500, 1000, 3, 1, {39, 40, 41, 42, 0, 43, 44}, {}},
        {"1 of 2 words", Solo, Classic, kSolo, 500, 1000, 1, 1, {39, 40, 41, 42, 0, 43}, {}},
        {"score 9 of 10", Solo, Classic, kSolo, 9, 1, 0, 0, {39, 40, 41, 42, 0, 47, 48, 49}, {13, 14}},
        {"the whole score", Solo, Classic, kSolo, 300, 0, 0, 0, {39, 40, 41, 42, 0, 47, 48, 49, 50}, {}},
        {"0 of 0", Solo, Classic, kSolo, 0, 0, 0, 0, {39, 40, 41, 42, 0}, {13, 14}},
    };
    // Must not be 0: a reset from 0 to 0 would leave no difference and could not be told from no
    // reset at all.
    constexpr std::int32_t kStreak = 5;
    for (const GameEndCase& c : cases) {
        // The previous case has raised and reset counts, so each case starts again from the same
        // streak; otherwise the expected drop of 5 would not hold.
        SetAll(kStreak);
        GameConfig::SetMode(c.mode);
        GameConfig::SetType(c.type);
        const Changes changes =
            ChangesOf([&] { _achievements->AddGameEnd(c.rank, c.score, c.scoreLeft, c.found, c.left); });
        EXPECT_EQ(Expect(c.added, c.resets, -kStreak), changes) << c.name << ": " << Describe(changes);
    }
}

// The type has to match exactly, including case: "Facebook" counts nothing, nor does an empty or
// unknown type.
TEST_F(AchievementsTest, SharesCountByType) {
    const std::vector<std::pair<std::string, std::vector<int>>> cases = {
        {"facebook", {25}}, {"twitter", {26}}, {"friend", {27}}, {"Facebook", {}}, {"", {}}, {"mail", {}},
    };
    for (const auto& [type, added] : cases) {
        const Changes changes = ChangesOf([&] { _achievements->AddShare(type); });
        EXPECT_EQ(Expect(added), changes) << type;
    }
}

// --- Counting ---

TEST_F(AchievementsTest, ACompleteEntryIsFrozenAndReportedOnce) {
    // Low requirements let one call complete each entry: a single ZORV is enough for 36, and an
    // addition of 3 for 13.
    UseCatalogue(CatalogueJson({{13, 3}, {36, 1}}));
    Round(GameMode::Solo, 60);
    _achievements->AddWordFound("ZORV", 10, 0, false, 0);
    _achievements->AddWordFound("ZORV", 20, 0, false, 0);
    _achievements->AddAchievement(13, 3);
    _achievements->AddGameEnd(Achievements::NO_RANK, 10, 100, 0, 5);  // resets 13 and 14
    // Neither the reset from the round end nor a direct decrease may lower an entry that is
    // complete.
    _achievements->AddAchievement(13, -1);

    EXPECT_EQ(1, Counts()[36]);
    EXPECT_EQ(3, Counts()[13]);
    // Two events in the order of completion, 36 before 13. The second ZORV and the later calls
    // must add no event and no toast.
    const std::vector<Analytics::RecordedEvent> earned = Earned();
    ASSERT_EQ(2u, earned.size());
    EXPECT_EQ("achievement: \"a_36\"", earned[0].parameters.at(0).ToString());
    EXPECT_EQ("index: 36", earned[0].parameters.at(1).ToString());
    EXPECT_EQ("achievement: \"a_13\"", earned[1].parameters.at(0).ToString());
    EXPECT_EQ("index: 13", earned[1].parameters.at(1).ToString());
    EXPECT_EQ(2u, Toast::Waiting());
}

TEST_F(AchievementsTest, ChangesAreClampedAndSummedIn64Bits) {
    UseCatalogue(CatalogueJson({{21, INT32_MAX}, {22, 10}}));
    _achievements->AddAchievement(21, INT32_MAX - 50);
    EXPECT_EQ(INT32_MAX - 50, Counts()[21]);
    // The sum is 2147483597 + 100 = 2147483697, which is beyond 32 bits. Added in 64 bits it stays
    // positive and is then cut to the required count, which completes the entry.
    _achievements->AddAchievement(21, 100);
    EXPECT_EQ(INT32_MAX, Counts()[21]);
    ASSERT_EQ(1u, Earned().size());

    _achievements->AddAchievement(22, 7);
    _achievements->AddAchievement(22, Achievements::RESET);
    EXPECT_EQ(0, Counts()[22]);
    // The lower bound is 0, so even the largest decrease leaves an empty count at 0 and does not
    // wrap around.
    _achievements->AddAchievement(22, INT32_MIN);
    EXPECT_EQ(0, Counts()[22]);
    _achievements->AddAchievement(22, 4);
    _achievements->AddAchievement(22, -1);
    EXPECT_EQ(3, Counts()[22]);
}

TEST_F(AchievementsTest, PositionsOutsideTheCatalogueChangeNothing) {
    // 74 is the first position after the catalogue; the two extremes check that the range test
    // itself does not overflow.
    for (std::int32_t position : {-1, 74, INT32_MIN, INT32_MAX}) {
        const Changes changes = ChangesOf([&] { _achievements->AddAchievement(position, 1); });
        EXPECT_TRUE(changes.empty()) << position;
    }
    // An ignored position must not leave a pending mark either, or it would cause a store and a
    // sync with nothing new in them.
    EXPECT_FALSE(_achievements->ChangesPending());
    EXPECT_FALSE(_achievements->ChangesPendingLocal());
}

// --- Catalogue and storage ---

TEST_F(AchievementsTest, ABadCatalogueGivesOneErrorNamingTheAssetAndCountsNothing) {
    std::string misplaced = CatalogueJson();
    // The search text includes the quotes, so it matches the whole name. Position 61 is the last
    // achievement, which makes this the nearest misplaced statistic.
    misplaced.replace(misplaced.find("\"a_61\""), 6, "\"stat_61\"");
    std::string achievementAmongStats = CatalogueJson();
    achievementAmongStats.replace(achievementAmongStats.find("\"stat_70\""), 9, "\"a_70\"");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not JSON", "{[ nope"},
        {"an object", R"({"name": "a"})"},
        {"73 entries", CatalogueJson({}, kLarge, 73)},
        {"75 entries", CatalogueJson({}, kLarge, 75)},
        {"a statistic at 61", misplaced},
        {"an achievement at 70", achievementAmongStats},
        {"a null entry", "[null" + CatalogueJson().substr(CatalogueJson().find(','))},
        {"empty", ""},
    };
    for (const auto& [name, text] : cases) {
        // Cleared before each catalogue, so that the single error found belongs to this case.
        _console.Clear();
        UseCatalogue(text);
        const std::vector<std::string> errors = _console.ErrorLines();
        ASSERT_EQ(1u, errors.size()) << name;
        EXPECT_NE(std::string::npos, errors[0].find("achievements/catalogue")) << name << ": " << errors[0];
        EXPECT_TRUE(_achievements->achievementData().empty()) << name;
        // These calls would raise many counts on a good catalogue. With no entries they must do
        // nothing: no access to a missing position, no pending mark and no stored text.
        _achievements->AddWordFound("HOUSE", 120, 120, true, 5);
        _achievements->AddGameEnd(1, 1200, 0, 4, 0);
        _achievements->SetAchievements();
        EXPECT_FALSE(_achievements->ChangesPending()) << name;
        EXPECT_FALSE(PlayerPrefsManager::HasAchievements()) << name;
    }
}

TEST_F(AchievementsTest, TheShippedCatalogueReads) {
    // Depends on the working directory the tests are started from; without the asset there, the
    // test is skipped and does not fail.
    const std::filesystem::path shipped = std::filesystem::current_path() / "assets";
    if (!std::filesystem::exists(shipped / "achievements" / "catalogue.json"))
        GTEST_SKIP() << "no shipped catalogue yet";
    Engine::ResourcePath::SetAssetRoots({shipped});
    _console.Clear();
    // The counter from SetUp was built on the generated catalogue, so it is replaced now that the
    // roots point to the shipped assets.
    if (_object) Engine::Object::DestroyImmediate(_object.Get());
    Create();
    EXPECT_TRUE(_console.ErrorLines().empty());
    ASSERT_EQ(static_cast<std::size_t>(Achievements::CATALOGUE_SIZE),
              _achievements->achievementData().size());
    for (const auto& entry : _achievements->achievementData()) {
        EXPECT_GE(entry->requiredCount, 1) << entry->name;
        EXPECT_FALSE(entry->image.empty()) << entry->name;
    }
}

TEST_F(AchievementsTest, EveryChangeIsStoredAsSixtyTwoAndTwelveItems) {
    Round(GameMode::Online, 60);
    GameConfig::SetType(GameType::Rationalist);
    _achievements->AddWordFound("HOUSE", 60, 20, false, 0);
    // A word stores its counts within the call, so nothing is left to store locally, while the
    // server still has to be told.
    EXPECT_FALSE(_achievements->ChangesPendingLocal());
    EXPECT_TRUE(_achievements->ChangesPending());
    _achievements->AddGameEnd(2, 60, 40, 1, 1);
    const std::string achievements = PlayerPrefsManager::GetAchievements();
    const std::string stats = PlayerPrefsManager::GetStats();
    EXPECT_EQ(62u, ItemCount(achievements));
    EXPECT_EQ(12u, ItemCount(stats));
    const std::vector<std::int32_t> counts = Counts();
    EXPECT_EQ(Joined({counts.begin(), counts.begin() + 62}), achievements);
    EXPECT_EQ(Joined({counts.begin() + 62, counts.end()}), stats);
    // Item i belongs to position 62 + i. Second place in a Rationalist round adds 63, 64, 69 and
    // 70, which are items 1, 2, 7 and 8.
    EXPECT_EQ("0|1|1|0|0|0|0|1|1|0|0|0", stats);
}

struct StoredCase {
    std::string name;
    std::string achievements;
    std::string stats;
    std::vector<std::int32_t> firstCounts;  // positions 0, 1, 2, 61
    std::vector<std::int32_t> statCounts;   // positions 62, 63, 73
    // Counted per reading and not per item: "4|x|2" with "1|2.5|3" has a bad item in each text and
    // still gives one warning.
    std::size_t warnings;
};

TEST_F(AchievementsTest, StoredCountsReadWithMissingAndBadItemsAsZero) {
    UseCatalogue(CatalogueJson({{2, 3}}));
    std::string longer;
    // Builds "1|2|...|70", longer than both parts. Position 61 takes item 62 and position 73 takes
    // item 12 of its own text; the rest is ignored.
    for (int item = 0; item < 70; ++item) longer += (item == 0 ? "" : "|") + std::to_string(item + 1);
    const std::vector<StoredCase> cases = {
        {"short", "4|5", "6", {4, 5, 0, 0}, {6, 0, 0}, 0},
        {"longer", longer, longer, {1, 2, 3, 62}, {1, 2, 12}, 0},
        {"not numbers", "4|x|2", "1|2.5|3", {4, 0, 2, 0}, {1, 0, 0}, 1},
        {"clamped", "-4|9|7", "2147483647", {0, 9, 3, 0}, {kLarge, 0, 0}, 0},
        {"too large for 32 bits", "2147483648|1", "", {0, 1, 0, 0}, {0, 0, 0}, 1},
        {"empty items", "|1||", "", {0, 1, 0, 0}, {0, 0, 0}, 1},
        {"spaces", " 7 |+8", "", {7, 8, 0, 0}, {0, 0, 0}, 0},
    };
    // 2147483648 does not fit 32 bits and reads as 0 with a warning, whereas 2147483647 is a valid
    // number and is silently cut to the required count. A text that is short or empty gives no
    // warning.
    for (const StoredCase& c : cases) {
        PlayerPrefsManager::SetAchievements(c.achievements);
        PlayerPrefsManager::SetStats(c.stats);
        _console.Clear();
        _achievements->SetAchievements();
        const std::vector<std::int32_t> counts = Counts();
        EXPECT_EQ(c.firstCounts, (std::vector<std::int32_t>{counts[0], counts[1], counts[2], counts[61]}))
            << c.name;
        EXPECT_EQ(c.statCounts, (std::vector<std::int32_t>{counts[62], counts[63], counts[73]})) << c.name;
        EXPECT_EQ(c.warnings, _console.WarningLines().size()) << c.name;
        // Reading never rewrites what is stored.
        EXPECT_EQ(c.achievements, PlayerPrefsManager::GetAchievements()) << c.name;
        // Reading is no change by the player, so it must not cause a sync.
        EXPECT_FALSE(_achievements->ChangesPending()) << c.name;
    }
}

TEST_F(AchievementsTest, ACorruptStoredTextStaysUntilTheNextChange) {
    PlayerPrefsManager::SetAchievements("3|oops|5");
    _achievements->SetAchievements();
    // With no change pending this must not write, so the damaged text survives.
    _achievements->CheckLocalChanges();
    EXPECT_EQ("3|oops|5", PlayerPrefsManager::GetAchievements());
    _achievements->AddShare("friend");
    const std::string stored = PlayerPrefsManager::GetAchievements();
    EXPECT_EQ(62u, ItemCount(stored));
    // rfind starting at 0 can match only at the beginning, so 0 means the text has this prefix.
    // The bad item has become 0 while its neighbours kept their counts.
    EXPECT_EQ(0u, stored.rfind("3|0|5|", 0)) << stored;
}

// --- Server answers ---

TEST_F(AchievementsTest, AnAnswerReplacesTheCountsItReachesAndTheTextsKeepEveryEntry) {
    UseCatalogue(CatalogueJson({{1, 3}, {63, 4}}));
    // 2 is below both lowered requirements, so no entry completes here, and untouched positions
    // can be recognised later.
    SetAll(2);
    UserAchievementsData answer;
    // Reaches just positions 0 to 2; the two statistics below reach 62 and 63. The counts after
    // them have to stay at 2.
    answer.achievements = {0, 99, -7};
    answer.stats = {1, 5};
    _achievements->OnAchievementsUpdate(answer);
    const std::vector<std::int32_t> counts = Counts();
    EXPECT_EQ(0, counts[0]);
    EXPECT_EQ(3, counts[1]);  // clamped to the required count
    EXPECT_EQ(0, counts[2]);
    EXPECT_EQ(2, counts[3]);
    EXPECT_EQ(2, counts[61]);
    EXPECT_EQ(1, counts[62]);
    EXPECT_EQ(4, counts[63]);
    EXPECT_EQ(2, counts[64]);
    EXPECT_EQ(62u, ItemCount(PlayerPrefsManager::GetAchievements()));
    EXPECT_EQ(12u, ItemCount(PlayerPrefsManager::GetStats()));
    EXPECT_EQ(Joined({counts.begin() + 62, counts.end()}), PlayerPrefsManager::GetStats());

    // Extra items are ignored; a lowered complete entry can be earned again.
    answer.achievements = std::vector<std::int32_t>(100, 1);
    answer.stats = std::vector<std::int32_t>(30, 1);
    _achievements->OnAchievementsUpdate(answer);
    EXPECT_EQ(1, Counts()[1]);
    // Taken just before the addition, so that only the event caused by completing entry 1 a second
    // time is measured.
    const std::size_t earnedBefore = Earned().size();
    _achievements->AddAchievement(1, 5);
    EXPECT_EQ(3, Counts()[1]);
    EXPECT_EQ(earnedBefore + 1, Earned().size());
}

// --- Sync with the game server ---

TEST_F(AchievementsTest, ASyncIsSentAfterThirtySecondsOnlyWhenSomethingChanged) {
    // Scale 0 has to give the same result, so the interval must not depend on scaled time: a
    // paused game still syncs.
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        UseCatalogue(CatalogueJson());
        Server().ClearArrivals();
        Engine::Time::SetTimeScale(timeScale);
        const double start = Now();
        // Goes past the first check with no change pending. The share that follows waits for the
        // next check, which falls before 61.5 seconds.
        StepUntil(start + 31);
        EXPECT_EQ(0u, SyncsSent()) << "nothing pending";
        _achievements->AddShare("twitter");
        StepUntil(start + 61.5);
        Settle();
        EXPECT_EQ(1u, SyncsSent());
        EXPECT_FALSE(_achievements->ChangesPending());
        StepUntil(start + 95);
        EXPECT_EQ(1u, SyncsSent()) << "nothing new";
    }
}

TEST_F(AchievementsTest, TheFirstCheckComesWhenMoreThanThirtySecondsPassed) {
    _achievements->AddShare("twitter");
    const double start = Now();
    StepUntil(start + 29.9);
    // The four extra frames still have to end inside the thirty seconds, otherwise the zero below
    // would not hold.
    Settle();
    EXPECT_EQ(0u, SyncsSent());
    StepUntil(start + 30.2);
    Settle();
    EXPECT_EQ(1u, SyncsSent());
}

TEST_F(AchievementsTest, TheServerCountsReplaceTheLocalOnes) {
    UseCatalogue(CatalogueJson({{5, 3}}));
    // What the server holds for the player: it echoes the counts that reach it.
    PlayerPrefsManager::SetAchievements("7|0|0|0|0|7");
    PlayerPrefsManager::SetStats("9");
    _achievements->SyncAchievements();
    Settle();
    ASSERT_EQ(1u, SyncsSent());
    const std::vector<std::int32_t> counts = Counts();
    EXPECT_EQ(7, counts[0]);
    // The server's 7 is cut to the required 3, as with any other answer.
    EXPECT_EQ(3, counts[5]);
    EXPECT_EQ(9, counts[62]);
    EXPECT_EQ(62u, ItemCount(PlayerPrefsManager::GetAchievements()));
    EXPECT_EQ(12u, ItemCount(PlayerPrefsManager::GetStats()));
    EXPECT_FALSE(OverlayShown());
}

TEST_F(AchievementsTest, AChangeWhileASyncIsOutIsKeptAndStaysPending) {
    std::string zeros;
    // Twenty-one zeros put the 5 that follows at position 21, one of the positions the later word
    // raises.
    for (int item = 0; item < 21; ++item) zeros += "0|";
    PlayerPrefsManager::SetAchievements(zeros + "5");
    Server().AddFault(Fault(std::string(kSync) + ":hold:1"));
    _achievements->SyncAchievements();
    // Steps until the server really holds the request, with a limit of 20 frames so that a sync
    // that never starts fails the test and does not hang it.
    for (int frame = 0; frame < 20 && HeldCount() == 0; ++frame) Step();
    ASSERT_EQ(1, HeldCount());

    Round(GameMode::Online, 60);
    _achievements->AddWordFound("CAT", 5, 5, false, 0);  // 21 to 24 +1 while the sync is out
    EXPECT_TRUE(_achievements->ChangesPending());
    ReleaseHeld();
    Settle();
    ASSERT_EQ(1u, SyncsSent());

    const std::vector<std::int32_t> counts = Counts();
    // The answer is taken as the new base and the change made meanwhile is added on top: 5 + 1 = 6
    // at 21, and 0 + 1 = 1 at 22.
    EXPECT_EQ(6, counts[21]) << "the server's 5 and the local +1";
    EXPECT_EQ(1, counts[22]);
    EXPECT_EQ(0, counts[20]);
    // The local addition was not part of the request that was answered, so it still has to be
    // sent.
    EXPECT_TRUE(_achievements->ChangesPending());
    EXPECT_EQ(0u, PlayerPrefsManager::GetAchievements().rfind(zeros + "6|1|1|1|0|", 0));
}

TEST_F(AchievementsTest, AFailedSyncSendsNothingUntilTheNextChange) {
    for (const std::string fault : {"500", "malformed"}) {
        SCOPED_TRACE(fault);
        // The new component does not take over the texts stored in the first pass, which is why
        // count 25 is again expected to be 1 below.
        UseCatalogue(CatalogueJson());
        Server().ClearFaults();
        Server().ClearArrivals();
        Server().AddFault(Fault(std::string(kSync) + ":" + fault));
        const double start = Now();
        _achievements->AddShare("facebook");
        _achievements->AddAchievement(40, 2);
        // AddAchievement by itself does not store, so the change is written here before the text
        // is kept for comparison.
        _achievements->CheckLocalChanges();
        const std::string stored = PlayerPrefsManager::GetAchievements();
        StepUntil(start + 31);
        Settle();
        EXPECT_EQ(1u, SyncsSent());
        EXPECT_EQ(1, Counts()[25]);
        EXPECT_EQ(2, Counts()[40]);
        EXPECT_EQ(stored, PlayerPrefsManager::GetAchievements());
        // Covers the checks after 60 and 90 seconds. A failed sync keeps the counts but is not
        // repeated on its own.
        StepUntil(start + 92);
        EXPECT_EQ(1u, SyncsSent()) << "waits for the next change";
        _achievements->AddShare("friend");
        // The new share makes the check after 120 seconds send again, which gives the second
        // arrival.
        StepUntil(start + 122);
        Settle();
        EXPECT_EQ(2u, SyncsSent());
    }
}

}  // namespace
