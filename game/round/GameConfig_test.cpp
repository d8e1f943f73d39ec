/*
 * Drives GameConfig through a headless host on a manual clock and checks the events, the re-timing
 * between rounds, the word preparation and the scores. The fixture logs each event as text, and
 * Frame returns what a single clock step raised, so expected lists check order as well as
 * presence. Since the round state is static, the fixture resets it before and after each test;
 * within a test it carries over from row to row. The times are mostly multiples of 1/8 or 1/4 s,
 * which binary floating point holds exactly, so the clock can be compared with plain equality.
 */
#include "game/round/GameConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "game/round/WordEvaluator.h"

namespace {

using Engine::Ref;
using Events = std::vector<std::string>;

// Builds a new object on each call. GameConfig ties its end-of-play flag to the object and its
// caching to the id, so two calls with the same id are one round for the cache but two for the
// flag.
std::shared_ptr<GameInfoData> Round(std::string id, double timeRemaining,
                                    std::vector<std::string> words = {}) {
    auto data = std::make_shared<GameInfoData>();
    data->gameID = std::move(id);
    data->timeRemaining = timeRemaining;
    data->words = std::move(words);
    return data;
}

// A booted headless host on the manual clock with one GameConfig component in the scene, a fresh static
// state, and a log of the three events in the order they were raised.
class GameConfigTest : public ::testing::Test {
public:
    void SetUp() override {
        // Saved before anything else, because one test switches the debug flag, which outlives the
        // fixture, and TearDown has to put the old value back.
        _savedDebugBuild = Engine::Application::IsDebugBuild();
        Engine::World::Reset();
        Engine::Time::Reset();
        GameConfig::ResetState();
        Engine::SceneManager::RegisterScene("Game", [] {});
        _host = std::make_unique<Engine::HeadlessHost>(_clock);
        _host->Boot();
        // This frame runs before the component exists, so it cannot move a round's clock.
        _clock.Step(1.0f / 64.0f);
        Ref<Engine::GameObject> object = Engine::GameObject::Create("GameConfig");
        _config = object->AddComponent<GameConfig>();
        // The listeners go in after ResetState, which would drop them. They log in the order
        // StepClock raises the events, and this one stands first in the tick chain, ahead of
        // handlers a test adds later.
        GameConfig::AddOnTimeRemainingChanged(System::Action<>([this] { _step.push_back("tick"); }));
        GameConfig::AddOnGameEnded(System::Action<>([this] { _step.push_back("ended"); }));
        GameConfig::AddOnGameDisposed(System::Action<>([this] { _step.push_back("disposed"); }));
    }
    void TearDown() override {
        _host->Shutdown();
        _host.reset();
        Engine::World::Reset();
        Engine::Time::Reset();
        // Also drops the listeners, whose lambdas hold a pointer to this fixture and must not
        // outlive it in the static chains.
        GameConfig::ResetState();
        Engine::Application::SetIsDebugBuild(_savedDebugBuild);
    }

    // One frame of `delta` real seconds; the events it raised.
    Events Frame(float delta) {
        // Clearing first limits the log to this step; the return value is a copy, so the next call
        // does not alter it.
        _step.clear();
        _clock.Step(delta);
        return _step;
    }

protected:
    Engine::ManualClock _clock;
    std::unique_ptr<Engine::HeadlessHost> _host;
    Ref<GameConfig> _config;
    Events _step;
    bool _savedDebugBuild = false;
};

// One clock run: expected[i] lists the events of deltas[i]. Both lists need the same length,
// because the loop counts over deltas and indexes expected with it.
struct ClockRow {
    const char* name;
    GameMode mode;
    double start;
    std::vector<float> deltas;
    std::vector<Events> expected;
};

TEST_F(GameConfigTest, TheClockRaisesItsEventsAsTheWholeSecondsChange) {
    // Events follow the rounded-up second. 31.2 - 2.5 = 28.7 goes from 32 to 29 and passes 30
    // once, with a single tick for three seconds. 40 - 42 = -2 passes both 30 and 0. From 12.0 in
    // quarter steps the ceiling stays 12 until exactly 11.0, so the fourth frame ticks and the
    // fifth, at 10.75, does not.
    const std::vector<ClockRow> rows = {
        {"a suspended frame across the end of play", GameMode::Online, 31.2, {2.5f}, {{"tick", "ended"}}},
        {"one frame across the whole cycle",
         GameMode::Online,
         40.0,
         {42.0f},
         {{"tick", "ended", "disposed"}}},
        {"past zero, then below it",
         GameMode::Online,
         0.375,
         {0.625f, 0.875f, 1.375f},
         {{"tick", "disposed"}, {"tick"}, {}}},
        {"within one second", GameMode::Online, 10.5, {0.25f}, {{}}},
        {"every frame of a second",
         GameMode::Online,
         12.0,
         {0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
         {{}, {}, {}, {"tick"}, {}}},
        {"a solo round passing zero",
         GameMode::Solo,
         0.0,
         {89.5f, 1.0f},
         {{"tick"}, {"tick", "ended", "disposed"}}},
    };
    for (const ClockRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The mode comes before the data: SetData looks at it to decide whether the clock starts
        // at the row's value or at the timer. The solo row therefore starts at 90 s, not 0.
        GameConfig::SetMode(row.mode);
        // A solo round starts at its timer, whatever the data says.
        GameConfig::SetData(Round("1", row.start));
        for (std::size_t i = 0; i < row.deltas.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            EXPECT_EQ(row.expected[i], Frame(row.deltas[i]));
        }
    }
}

TEST_F(GameConfigTest, ASoloRoundStartsAtItsTimerAndEndsAtZero) {
    GameConfig::SetMode(GameMode::Solo);
    // SetTime works only after the mode has left Online, and only a later SetData carries the new
    // timer into the round's clock.
    GameConfig::SetTime(GameTimer::Extended);
    GameConfig::SetData(Round("1", 7.0));
    EXPECT_EQ(150.0, GameConfig::Data()->timeRemaining);
    EXPECT_EQ(150, GameConfig::GetTimeRemaining());
    EXPECT_EQ(0.0, GameConfig::GetTimePassed());
    // 150 - 149.5 leaves 0.5 s, which still reads as a whole second.
    Frame(149.5f);
    EXPECT_EQ(1, GameConfig::GetTimeRemaining());
    EXPECT_EQ(149.5, GameConfig::GetTimePassed());
    // The clock lands on -0.5, whose ceiling is 0. With a solo buffer of 0, end of play and end of
    // cycle are the same boundary, so both events come from one step.
    EXPECT_EQ((Events{"tick", "ended", "disposed"}), Frame(1.0f));
    EXPECT_EQ(0, GameConfig::GetTimeRemaining());
    EXPECT_EQ(0, GameConfig::GetTimeRemainingUnclamped());
    // At -1.5 s the clamped getter stays at 0 while the unclamped one shows the ceiling, -1. Time
    // passed keeps growing: 150 + 0 + 1.5 = 151.5.
    Frame(1.0f);
    EXPECT_EQ(0, GameConfig::GetTimeRemaining());
    EXPECT_EQ(-1, GameConfig::GetTimeRemainingUnclamped());
    EXPECT_EQ(151.5, GameConfig::GetTimePassed());
}

TEST_F(GameConfigTest, AnInfiniteSoloRoundCountsInSixtyFourBits) {
    GameConfig::SetMode(GameMode::Solo);
    GameConfig::SetTime(GameTimer::Infinite);
    GameConfig::SetData(Round("1", 0.0));
    EXPECT_EQ(std::int64_t{2147483647}, GameConfig::GetTimeRemaining());
    Frame(0.5f);
    // The ceiling of 2147483646.5 is 2147483647: no whole second changed yet.
    EXPECT_EQ(std::int64_t{2147483647}, GameConfig::GetTimeRemaining());
    // A double holds 2147483646.5 exactly, so half a second is not lost even at this size.
    EXPECT_EQ(0.5, GameConfig::GetTimePassed());
}

TEST_F(GameConfigTest, ARetimedCycleEndsAgainOnlyOnceTheClockRanAboveTheBuffer) {
    GameConfig::SetMode(GameMode::Online);
    GameConfig::SetData(Round("1", 30.25));
    // 30.25 - 0.5 = 29.75 takes the ceiling from 31 to 30, and reaching 30 already ends play.
    EXPECT_EQ((Events{"tick", "ended"}), Frame(0.5f));
    EXPECT_TRUE(_config->PassedGameEnded());

    // Moved back to 30.5 s and straight down again: the clock never stepped above 30 s with a change of
    // the second, so play stays ended.
    GameConfig::SetGameDataCache(Round("1", 150.5));
    EXPECT_EQ(30.5, GameConfig::Data()->timeRemaining);
    EXPECT_EQ((Events{"tick"}), Frame(0.75f));

    // Moved back to 35.5 s: the next change of the second above 30 s clears the flag, so play ends again.
    GameConfig::SetGameDataCache(Round("1", 155.5));
    // 35.5 to 34.75 changes the second from 36 to 35 with the clock above 30, which clears the
    // flag. The 5 s step then lands on 29.75 and ends play anew.
    EXPECT_EQ((Events{"tick"}), Frame(0.75f));
    EXPECT_FALSE(_config->PassedGameEnded());
    EXPECT_EQ((Events{"tick", "ended"}), Frame(5.0f));
}

TEST_F(GameConfigTest, ANewRoundEndsEvenWhenItsFirstStepLandsPastTheBuffer) {
    GameConfig::SetMode(GameMode::Online);
    GameConfig::SetData(Round("1", 31.0));
    EXPECT_EQ((Events{"tick", "ended"}), Frame(2.0f));
    ASSERT_TRUE(_config->PassedGameEnded());

    // The application was suspended for most of the next round.
    GameConfig::SetGameDataCache(Round("2", 124.0));
    // Caching 124 set the old round to 4 s, and activation adds 120, so the new round starts at
    // 124. It is a different object, so the old flag no longer answers for it.
    ASSERT_TRUE(GameConfig::ActivateNextData());
    EXPECT_FALSE(_config->PassedGameEnded());
    // 124 - 100 = 24 lies past the buffer without any earlier tick above it in this round; the end
    // still fires because the flag is dropped by round, not by time.
    EXPECT_EQ((Events{"tick", "ended"}), Frame(100.0f));

    GameConfig::SetData(Round("3", 40.0));
    EXPECT_EQ((Events{"tick", "ended", "disposed"}), Frame(42.0f));
}

TEST_F(GameConfigTest, ATimeScaleOfZeroDoesNotStopTheClock) {
    GameConfig::SetMode(GameMode::Online);
    GameConfig::SetData(Round("1", 31.0));
    // Scaled time stands still from here on, while the manual clock still delivers the real 1.5 s
    // that the round clock counts.
    Engine::Time::SetTimeScale(0.0f);
    EXPECT_EQ((Events{"tick", "ended"}), Frame(1.5f));
    EXPECT_EQ(29.5, GameConfig::Data()->timeRemaining);
    EXPECT_EQ(31.0, GameConfig::Data()->previousFrameTimeRemaining);
}

TEST_F(GameConfigTest, WithNoRoundOrABadDeltaTheClockStandsStill) {
    EXPECT_EQ(Events{}, Frame(5.0f));
    EXPECT_EQ(0, GameConfig::GetTimeRemaining());
    EXPECT_EQ(0.0, GameConfig::GetTimePassed());

    // The mode is still Online from the reset, so the clock keeps the data's 10 s.
    GameConfig::SetData(Round("1", 10.0));
    for (double delta : {std::nan(""), std::numeric_limits<double>::infinity(), -3.0}) {
        // StepClock is called directly so that these values reach its own check unchanged, without
        // passing through the host's clock as a float.
        _config->StepClock(delta);
        EXPECT_EQ(10.0, GameConfig::Data()->timeRemaining);
    }
    GameConfig::SetData(nullptr);
    EXPECT_FALSE(GameConfig::Data());
    // With the round gone, a step longer than its remaining 10 s raises nothing.
    EXPECT_EQ(Events{}, Frame(20.0f));
}

// The same failing handler under one build setting: the events logged up to the end of the step,
// and whether the exception left StepClock.
struct HandlerRow {
    const char* name;
    bool debugBuild;
    Events expected;
    bool escapes;
};

TEST_F(GameConfigTest, AThrowingHandlerEscapesInDebugAndIsSkippedInRelease) {
    // One step from 31 to -1 s crosses the buffer and zero. In release the failing handler is
    // passed over and the rest of the chain and both later events run; in debug the exception
    // leaves during the tick, so "after", "ended" and "disposed" are not reached.
    const std::vector<HandlerRow> rows = {
        {"release", false, {"tick", "after", "ended", "disposed"}, false},
        {"debug", true, {"tick"}, true},
    };
    GameConfig::AddOnTimeRemainingChanged(
        System::Action<>([] { throw std::runtime_error("handler failed"); }));
    GameConfig::AddOnTimeRemainingChanged(System::Action<>([this] { _step.push_back("after"); }));
    for (const HandlerRow& row : rows) {
        SCOPED_TRACE(row.name);
        Engine::Application::SetIsDebugBuild(row.debugBuild);
        GameConfig::SetMode(GameMode::Online);
        GameConfig::SetData(Round("1", 31.0));
        _step.clear();
        bool escaped = false;
        try {
            // Called directly, so an escaping exception arrives in this try block instead of in
            // the host's frame loop.
            _config->StepClock(32.0);
        } catch (const std::runtime_error&) {
            escaped = true;
        }
        EXPECT_EQ(row.escapes, escaped);
        EXPECT_EQ(row.expected, _step);
    }
}

TEST_F(GameConfigTest, ModeTimerAndBufferFollowTheirRules) {
    EXPECT_EQ(GameMode::Online, GameConfig::Mode());
    // The mode alone does not set the buffer: after a reset it is Online with 0, and 30 appears
    // only once SetMode(Online) has run.
    EXPECT_EQ(0, GameConfig::BufferTime());
    GameConfig::SetMode(GameMode::Solo);
    GameConfig::SetTime(GameTimer::Extended);
    EXPECT_EQ(GameTimer::Extended, GameConfig::Timer());
    EXPECT_EQ(0, GameConfig::BufferTime());

    GameConfig::SetMode(GameMode::Online);
    EXPECT_EQ(GameTimer::Regular, GameConfig::Timer());
    EXPECT_EQ(30, GameConfig::BufferTime());
    // Ignored while Online, which the unchanged timer shows.
    GameConfig::SetTime(GameTimer::Extended);
    EXPECT_EQ(GameTimer::Regular, GameConfig::Timer());

    // Leaving Online clears the buffer but keeps the timer, so the Regular seen here was set by
    // the Online call above, not by this one.
    GameConfig::SetMode(GameMode::PassAndPlay);
    EXPECT_EQ(GameTimer::Regular, GameConfig::Timer());
    EXPECT_EQ(0, GameConfig::BufferTime());
    GameConfig::SetType(GameType::Idealist);
    EXPECT_EQ(GameType::Idealist, GameConfig::Type());
}

TEST_F(GameConfigTest, ARoundIsSortedLongestFirstAndCountedPerLength) {
    GameConfig::SetData(Round("1", 60.0, {"ABCD", "XYZ", "ABC"}));
    // Words of equal length come out in reverse input order, so ABC, given last, stands before
    // XYZ. Count slot 0 is length 3 and slot 7 length 10.
    EXPECT_EQ((std::vector<std::string>{"ABCD", "ABC", "XYZ"}), GameConfig::GetWords());
    EXPECT_EQ((std::vector<std::int32_t>{2, 1, 0, 0, 0, 0, 0, 0}), GameConfig::GetWordCounts());
    // Online rounds keep the server's clock.
    EXPECT_EQ(60.0, GameConfig::Data()->timeRemaining);

    // Letters are code points: "ÄÖÜ" is 3 letters in 6 bytes.
    GameConfig::SetData(Round("2", 60.0, {"ÄÖÜ", "ABCDE", "ABCD"}));
    // Counted in bytes, "ÄÖÜ" would be 6 long and come first; as 3 letters it goes last and into
    // slot 0.
    EXPECT_EQ((std::vector<std::string>{"ABCDE", "ABCD", "ÄÖÜ"}), GameConfig::GetWords());
    EXPECT_EQ((std::vector<std::int32_t>{1, 1, 1, 0, 0, 0, 0, 0}), GameConfig::GetWordCounts());
}

TEST_F(GameConfigTest, WordsOutsideThreeToTenLettersStayButAreNotCounted) {
    GameConfig::SetData(Round("1", 60.0, {"AB", "ABCDEFGHIJK", "", "ABCDEFGHIJ", "ABC"}));
    EXPECT_EQ((std::vector<std::string>{"ABCDEFGHIJK", "ABCDEFGHIJ", "ABC", "AB", ""}),
              GameConfig::GetWords());
    EXPECT_EQ((std::vector<std::int32_t>{1, 0, 0, 0, 0, 0, 0, 1}), GameConfig::GetWordCounts());
    // Only ABC and the ten-letter word count: 1 + 57 = 58 points, 2 words, longest length 10. The
    // eleven-letter word adds nothing, yet it remains a valid word because it is still in the
    // list.
    EXPECT_EQ(58, GameConfig::GetMaxPossibleScore(GameType::Classic));
    EXPECT_EQ(2, GameConfig::GetMaxPossibleScore(GameType::Rationalist));
    EXPECT_EQ(10, GameConfig::GetMaxPossibleScore(GameType::Idealist));
    EXPECT_TRUE(WordEvaluator::IsValidWord("ABCDEFGHIJK"));
}

// The words of a round and its maximum under each game type.
struct ScoreRow {
    std::vector<std::string> words;
    std::int32_t classic;
    std::int32_t rationalist;
    std::int32_t idealist;
};

TEST_F(GameConfigTest, TheMaximumScoreFollowsTheGameType) {
    // The first row scores 1 + 7 + 1 = 9 and the last 57 + 3 = 60. An empty list gives 0 for every
    // type, including the longest length.
    const std::vector<ScoreRow> rows = {
        {{"ABC", "ABCDE", "XYZ"}, 9, 3, 5},
        {{}, 0, 0, 0},
        {{"ABCDEFGHIJ", "ABCD"}, 60, 2, 10},
    };
    for (const ScoreRow& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.words));
        GameConfig::SetData(Round("1", 60.0, row.words));
        EXPECT_EQ(row.classic, GameConfig::GetMaxPossibleScore(GameType::Classic));
        EXPECT_EQ(row.rationalist, GameConfig::GetMaxPossibleScore(GameType::Rationalist));
        EXPECT_EQ(row.idealist, GameConfig::GetMaxPossibleScore(GameType::Idealist));
    }
    GameConfig::SetType(GameType::Rationalist);
    // The overload without an argument uses the stored type; the round is still the loop's last
    // one, with two words.
    EXPECT_EQ(2, GameConfig::GetMaxPossibleScore());
    GameConfig::SetData(nullptr);
    EXPECT_EQ(0, GameConfig::GetMaxPossibleScore());
}

// The next round's time as the server sends it, and the time the current round must have
// afterwards.
struct CacheRow {
    double next;
    double current;
};

TEST_F(GameConfigTest, TheNextRoundRetimesTheCurrentCycle) {
    GameConfig::SetMode(GameMode::Online);
    // The rows lie on both sides of the 30 s buffer. 125 is a cycle ahead and gives 5; 12 and 29.5
    // are below the buffer and are taken as they are; exactly 30 is not below it, so it gives 30 -
    // 120 = -90.
    for (const CacheRow& row :
         std::vector<CacheRow>{{125.0, 5.0}, {12.0, 12.0}, {30.0, -90.0}, {29.5, 29.5}}) {
        SCOPED_TRACE(row.next);
        // Each row starts from a new current round; its 3 s are overwritten by the re-timing and
        // do not enter the result.
        GameConfig::SetData(Round("1", 3.0));
        GameConfig::SetGameDataCache(Round("2", row.next, {"ABC", "ABCD"}));
        EXPECT_EQ(row.current, GameConfig::Data()->timeRemaining);
        ASSERT_TRUE(GameConfig::NextData());
        EXPECT_EQ("2", GameConfig::NextData()->gameID);
        // The next round is prepared too.
        EXPECT_EQ((std::vector<std::string>{"ABCD", "ABC"}), GameConfig::NextData()->words);
        EXPECT_EQ((std::vector<std::int32_t>{1, 1, 0, 0, 0, 0, 0, 0}),
                  GameConfig::NextData()->totalWordCounts);
    }
}

TEST_F(GameConfigTest, TheNextRoundCarriesOnFromTheCurrentClock) {
    GameConfig::SetMode(GameMode::Online);
    GameConfig::SetData(Round("1", 4.0));
    GameConfig::SetGameDataCache(Round("2", 124.0, {"ABC"}));
    // Puts the clock half a second past the end of the cycle. Activation gives -0.5 + 120 = 119.5,
    // so the overrun is kept and the 124 s stored with the next round is replaced.
    GameConfig::Data()->timeRemaining = -0.5;
    ASSERT_TRUE(GameConfig::ActivateNextData());
    EXPECT_EQ("2", GameConfig::GetGameID());
    EXPECT_EQ(119.5, GameConfig::Data()->timeRemaining);
    EXPECT_FALSE(GameConfig::NextData());
    // Stored rounds are used once.
    EXPECT_FALSE(GameConfig::ActivateNextData());
    EXPECT_EQ("2", GameConfig::GetGameID());
}

TEST_F(GameConfigTest, AnAnswerForTheCurrentRoundOnlyRetimesTheClock) {
    GameConfig::SetMode(GameMode::Online);
    GameConfig::SetData(Round("7", 3.0, {"ABC"}));
    GameConfig::SetGameDataCache(Round("7", 122.0, {"XYZ"}));
    // 122 - 120 = 2. The other round's word list is discarded with it, so the board in play keeps
    // its own words.
    EXPECT_EQ(2.0, GameConfig::Data()->timeRemaining);
    EXPECT_FALSE(GameConfig::NextData());
    EXPECT_EQ((std::vector<std::string>{"ABC"}), GameConfig::GetWords());
    // At 0 s there is nothing to activate, so the results screen falls back to the lobby.
    EXPECT_EQ((Events{"tick", "disposed"}), Frame(2.0f));
    EXPECT_FALSE(GameConfig::ActivateNextData());
    EXPECT_EQ("7", GameConfig::GetGameID());
}

TEST_F(GameConfigTest, OutsideOnlineRoundsTheNextRoundIsIgnored) {
    for (GameMode mode : {GameMode::Solo, GameMode::PassAndPlay}) {
        GameConfig::SetMode(mode);
        GameConfig::SetData(Round("1", 0.0));
        // Read after SetData, because a solo round has by then replaced the 0 with its timer,
        // while a pass-and-play round keeps it.
        const double before = GameConfig::Data()->timeRemaining;
        GameConfig::SetGameDataCache(Round("2", 125.0));
        EXPECT_FALSE(GameConfig::NextData());
        EXPECT_EQ(before, GameConfig::Data()->timeRemaining);
        EXPECT_FALSE(GameConfig::ActivateNextData());
    }
    GameConfig::SetMode(GameMode::Online);
    GameConfig::SetGameDataCache(nullptr);
    EXPECT_FALSE(GameConfig::NextData());
}

TEST_F(GameConfigTest, WithoutACurrentRoundTheNextRoundKeepsTheServersClock) {
    GameConfig::SetMode(GameMode::Online);
    // With no current round there is nothing to re-time, but the round is still stored.
    GameConfig::SetGameDataCache(Round("2", 100.0));
    ASSERT_TRUE(GameConfig::NextData());
    ASSERT_TRUE(GameConfig::ActivateNextData());
    EXPECT_EQ(100.0, GameConfig::Data()->timeRemaining);
}

TEST_F(GameConfigTest, AnUnusableServerClockReadsAsZero) {
    GameConfig::SetMode(GameMode::Online);
    // The last two are finite but lie outside the limit of 2147483647 s in either direction, so
    // they are reset just like NaN and the infinities.
    const double values[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e300, -2147483648.5};
    for (double value : values) {
        SCOPED_TRACE(value);
        GameConfig::SetData(Round("1", value));
        EXPECT_EQ(0.0, GameConfig::Data()->timeRemaining);
        GameConfig::SetData(Round("1", 50.0));
        GameConfig::SetGameDataCache(Round("2", value));
        // The next round's time is cleaned before it re-times the current one: it becomes 0, which
        // is below the buffer and is taken as is, so 50 turns into 0 and not into -120.
        EXPECT_EQ(0.0, GameConfig::Data()->timeRemaining);
        EXPECT_EQ(0.0, GameConfig::NextData()->timeRemaining);
    }
    // The limit itself is still accepted and reaches the 64-bit getter unchanged.
    GameConfig::SetData(Round("1", -2147483647.0));
    EXPECT_EQ(-2147483647.0, GameConfig::Data()->timeRemaining);
    EXPECT_EQ(std::int64_t{-2147483647}, GameConfig::GetTimeRemainingUnclamped());
}

TEST(WordEvaluatorTest, WordScoresGrowWithLength) {
    // The step between neighbouring lengths grows by 2 each time: 1, 3, 7, 13 and so on up to 57
    // for ten letters. Both overloads, by length and by word, must agree.
    const std::int32_t expected[] = {1, 3, 7, 13, 21, 31, 43, 57};
    for (int length = 3; length <= 10; ++length) {
        EXPECT_EQ(expected[length - 3], WordEvaluator::GetWordScore(length)) << length;
        EXPECT_EQ(expected[length - 3], WordEvaluator::GetWordScore(std::string(length, 'A'))) << length;
    }
    // Lengths just outside 3 to 10, a negative one and the largest 64-bit value all score 0.
    for (std::int64_t length : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{2}, std::int64_t{11},
                                std::numeric_limits<std::int64_t>::max()}) {
        EXPECT_EQ(0, WordEvaluator::GetWordScore(length)) << length;
    }
    // Four letters score 3; counted as 8 bytes the word would score 31.
    EXPECT_EQ(3, WordEvaluator::GetWordScore("ÄÖÜß"));
}

TEST_F(GameConfigTest, AValidWordIsOneOfTheRoundsWordsExactly) {
    // With no current round the word list is empty, so no word is valid.
    EXPECT_FALSE(WordEvaluator::IsValidWord("ABC"));
    GameConfig::SetData(Round("1", 60.0, {"ABC", "ÄBCD"}));
    EXPECT_TRUE(WordEvaluator::IsValidWord("ABC"));
    EXPECT_TRUE(WordEvaluator::IsValidWord("ÄBCD"));
    // The comparison is exact, for ASCII and for umlauts alike: changing the case of even one
    // letter makes the word unknown.
    EXPECT_FALSE(WordEvaluator::IsValidWord("abc"));
    EXPECT_FALSE(WordEvaluator::IsValidWord("äBCD"));
    EXPECT_FALSE(WordEvaluator::IsValidWord("AB"));
    EXPECT_FALSE(WordEvaluator::IsValidWord(""));
}

}  // namespace
