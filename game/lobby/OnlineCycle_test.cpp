// Whole online cycles on the game-server stand-in, as a player goes through them: the introduction and
// the online lobby, the round joined from it, the end of play and the submission, the results in the
// stand-in's ranking with the rating they carry, the next round fetched ahead and opened by itself at the
// cycle's end, twice over; and the lobby that opens too late to join and waits for the next round. Every
// request is checked against its window on the stand-in's clock, and the whole run against the stand-in's
// record of arrivals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "engine/audio/AudioPlayLog.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/text/Text.h"
#include "game/gameplay/GameplayPopup.h"
#include "game/gameplay/InGameTimer.h"
#include "game/lobby/GameplayIntroPopup.h"
#include "game/lobby/GameplayMPLobbyPopup.h"
#include "game/lobby/testing/LobbyFixture.h"
#include "game/look/SoundManager.h"
#include "game/player/Achievements.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/results/GameResultPopup.h"
#include "game/results/ResultItem.h"
#include "game/round/GameConfig.h"
#include "game/round/GameInfoData.h"
#include "game/server/UserProfileRequest.h"
#include "sdk/data/Localization.h"

namespace {

using Engine::Ref;

// Seconds of slack on the stand-in's clock: the round's clock starts in the frame after the stand-in
// timed the round, so it may read up to that much late.
constexpr double kSlack = 3.0 / 64.0;
constexpr int kSeededPlayers = 30;

// One cycle of the stand-in as the test plays it: the round it serves (the test level list's entry
// (c x 7919) mod 3) and the words dragged on its board.
struct CyclePlan {
    std::int64_t cycle;
    std::string board;
    std::vector<std::string> words;
    std::int32_t score;
    // The round's Classic maximum and its words without a path (never found).
    std::int32_t maxScore;
    std::int32_t unfound;
};

// The first cycle is the one LobbyFixture::ServerAt stands in.
const std::int64_t kFirstCycle = static_cast<std::int64_t>(GameServerFixture::kBaseServerTime / 120) + 1;

// CATS / DOGE / BIRD / FISH: CATS 3, CAT 1 and DOG 1 point. STON / EARE / DHIM / PLUK: STONE 7, TONE 3,
// ONE 1, ARE 1, and RED, which has no path.
const CyclePlan kPlans[] = {
    {kFirstCycle, "CATSDOGEBIRDFISH", {"CATS", "CAT", "DOG"}, 5, 5, 0},
    {kFirstCycle + 1, "STONEAREDHIMPLUK", {"STONE", "TONE", "ONE", "ARE"}, 12, 13, 1},
};
const std::string kThirdBoard = "PLANTSEROADMINGL";

// The seeded players' Classic scores in a cycle: thirty different scores around the player's, never
// equal to it, so the ranking has no ties.
std::vector<std::int32_t> SeededScores(const CyclePlan& plan) {
    std::vector<std::int32_t> scores;
    for (int i = 0; i < kSeededPlayers; ++i) {
        std::int32_t score = static_cast<std::int32_t>((i * 17 + plan.cycle) % 40);
        if (score == plan.score) score += 40;
        scores.push_back(score);
    }
    return scores;
}

std::int32_t RankOf(const CyclePlan& plan) {
    const std::vector<std::int32_t> scores = SeededScores(plan);
    return 1 + static_cast<std::int32_t>(std::count_if(scores.begin(), scores.end(),
                                                       [&](std::int32_t s) { return s > plan.score; }));
}

// The stand-in's rating change for a place among `total` ranked players.
int RatingChange(int place, int total) {
    return static_cast<int>(std::lround(24.0 * (1.0 - 2.0 * (place - 1) / (total - 1))));
}

std::string SpriteName(const Ref<Engine::Image>& image) {
    if (!image) return "no image";
    if (!image->GetGameObject().IsActiveSelf()) return "hidden";
    return image->GetSprite() ? image->GetSprite()->Name() : "no sprite";
}

class OnlineCycleTest : public LobbyFixture {
protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        ASSERT_TRUE(SoundManager::Instance());
        SoundManager::Instance()->ControlSound(true);
        PlayerPrefsManager::SetUserIdForLanguage(kUserId, Language::English);
        Engine::AudioPlayLog::Clear();
    }

    // The end of `cycle` on the stand-in's clock, and the seconds of it left when each request of
    // `operation` arrived.
    static double EndOf(std::int64_t cycle) {
        return kCycleEnd + 120.0 * static_cast<double>(cycle - kFirstCycle);
    }
    std::vector<double> LeftAtArrivals(const char* operation, std::int64_t cycle) {
        std::vector<double> left;
        for (const double at : Server().ArrivalTimes(operation)) left.push_back(EndOf(cycle) - at);
        return left;
    }
    // The cycle's own operations in arrival order; the achievements' syncs, which go out on their own
    // 30-second cadence whenever counts are pending, are left out.
    std::vector<std::string> ArrivedOperations() {
        std::vector<std::string> operations;
        for (const StandIn::RequestArrival& arrival : Server().Arrivals()) {
            if (arrival.operation != "syncAchievements.php") operations.push_back(arrival.operation);
        }
        return operations;
    }

    // The player's profile, as a start of the game fetches it.
    void FetchProfile() {
        auto profile = std::make_shared<UserProfileRequest>();
        profile->Request({});
        ASSERT_TRUE(RunUntil([&] { return profile->HasEnded(); }, 3.0));
    }
    void SeedCycle(const CyclePlan& plan) {
        const std::vector<std::int32_t> scores = SeededScores(plan);
        for (int i = 0; i < kSeededPlayers; ++i) {
            StandIn::SeedSubmission submission;
            submission.udid = "seeded-player-" + std::to_string(i);
            submission.gameId = static_cast<int>(plan.cycle);
            submission.classicScore = scores[i];
            submission.totalWords = 1 + i % 4;
            submission.longestWord = plan.words.front();
            submission.serverSeconds = EndOf(plan.cycle) - 40.0;
            Server().Seed(submission);
        }
    }

    Ref<GameplayPopup> RoundScreen() const {
        for (const Ref<Popup>& popup : _popups->PopupStack()) {
            if (auto* round = dynamic_cast<GameplayPopup*>(popup.Get())) return Ref<GameplayPopup>(round);
        }
        return nullptr;
    }
    Ref<GameResultPopup> ResultsScreen() const {
        for (const Ref<Popup>& popup : _popups->PopupStack()) {
            if (auto* results = dynamic_cast<GameResultPopup*>(popup.Get()))
                return Ref<GameResultPopup>(results);
        }
        return nullptr;
    }
    // LobbyFixture's names, with the results screen named too.
    Stack Names() const {
        Stack names = StackNow();
        const std::vector<Ref<Popup>>& open = _popups->PopupStack();
        for (std::size_t i = 0; i < names.size() && i < open.size(); ++i) {
            if (dynamic_cast<GameResultPopup*>(open[i].Get())) names[i] = "GameResultPopup";
        }
        return names;
    }
    static std::string ClockText(const GameplayPopup& screen) {
        const Ref<InGameTimer> timer = screen.GetComponentInChildren<InGameTimer>();
        return timer && timer->TimeText() ? timer->TimeText()->GetText() : "no clock";
    }
    static int LastTenSecondsPlays() {
        int plays = 0;
        for (const Engine::AudioPlayLog::Entry& entry : Engine::AudioPlayLog::Entries()) {
            if (entry.action == "play" && entry.clip.find("last_ten_seconds") != std::string::npos) ++plays;
        }
        return plays;
    }
    std::vector<std::vector<std::int64_t>> GameEnds() const {
        std::vector<std::vector<std::int64_t>> ends;
        for (const Achievements::Call& call : Achievements::CallLogForTests()) {
            if (call.method == "AddGameEnd") ends.push_back(call.numbers);
        }
        return ends;
    }

    // A round screen just opened on the plan's round: its board, id and clock.
    void ExpectRoundOpened(const Ref<GameplayPopup>& screen, const CyclePlan& plan,
                           const std::string& clock) {
        ASSERT_TRUE(screen);
        EXPECT_EQ(std::to_string(plan.cycle), GameConfig::GetGameID());
        EXPECT_EQ(plan.board, GameConfig::GetBoard());
        EXPECT_EQ(clock, ClockText(*screen));
    }

    // From a round screen open with more than 31 s left through its cycle's end: the words dragged, the
    // end panel and the submission, the results and the rating, the next round fetched ahead, and the
    // next round's screen at 0. `round` counts the cycles played so far, this one included; `rating` is
    // the rating before it and becomes the one after.
    void PlayCycle(int round, const CyclePlan& plan, int& rating) {
        Ref<GameplayPopup> screen = RoundScreen();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(SettleTop());
        const int clipsBefore = LastTenSecondsPlays();
        for (const std::string& word : plan.words) EXPECT_TRUE(TraceWord(*screen, word)) << word;
        EXPECT_EQ(plan.words, screen->FoundCorrectWords());
        EXPECT_EQ(plan.score, screen->RoundScore());
        EXPECT_GT(GameConfig::GetTimeRemaining(), 31) << "the drags took too long";

        // Play ends at 30 s left; the end panel leads to the interstitial at 25.
        RunClock(31, [&](std::int64_t) { EXPECT_FALSE(screen->TimerEnded()); });
        EXPECT_EQ(round - 1, static_cast<int>(EventsNamed("level_advanced").size()));
        Engine::GameObject* countdown = FindChild(screen->GetTransform(), "ResultsCountdown");
        ASSERT_NE(nullptr, countdown);
        const Ref<Engine::Text> countdownText = countdown->GetComponent<Engine::Text>();
        ASSERT_TRUE(countdownText);

        RunClock(25, [&](std::int64_t left) {
            SCOPED_TRACE("at " + std::to_string(left) + " s left");
            ASSERT_TRUE(screen);
            EXPECT_TRUE(screen->TimerEnded());
            ASSERT_TRUE(countdownText);
            // The card shows once the board has shrunk, a third of a second after the end of play.
            EXPECT_EQ(left < 30, countdownText->GetGameObject().IsActiveInHierarchy());
            std::string expected = Localization::GetText("multi_type_b_txt_secondresults");
            expected.replace(expected.find("%d"), 2, std::to_string(left - 15));
            EXPECT_EQ(expected, countdownText->GetText());
            EXPECT_EQ(left <= 25 ? round : round - 1, static_cast<int>(EventsNamed("Inter_Attempt").size()));
            EXPECT_EQ((Stack{"MenuView", "GameplayPopup"}), Names());
        });
        const auto levelEnds = EventsNamed("level_advanced");
        ASSERT_EQ(static_cast<std::size_t>(round), levelEnds.size());
        EXPECT_EQ("\"Online\"", ParamJson(levelEnds.back(), "mode"));
        EXPECT_EQ("\"" + std::to_string(plan.cycle) + "\"", ParamJson(levelEnds.back(), "board_id"));
        EXPECT_EQ(std::to_string(plan.score), ParamJson(levelEnds.back(), "round_score"));
        const auto attempts = EventsNamed("Inter_Attempt");
        ASSERT_EQ(static_cast<std::size_t>(round), attempts.size());
        EXPECT_EQ("\"Online\"", ParamJson(attempts.back(), "screen"));

        // The results request between 20 and 15 s left, the results screen at 15.
        RunClock(15, [&](std::int64_t left) {
            if (left > 15) {
                EXPECT_FALSE(ResultsScreen()) << left;
            }
        });
        const Ref<GameResultPopup> results = ResultsScreen();
        ASSERT_TRUE(results);
        ASSERT_TRUE(RunUntil(
            [&] {
                return !screen && !results->Rows().empty() && Names() == Stack{"MenuView", "GameResultPopup"};
            },
            2.0))
            << ::testing::PrintToString(Names());
        EXPECT_GE(GameConfig::GetTimeRemaining(), 13);
        // The submission went out within the five seconds after the end of play.
        const std::vector<double> submits = LeftAtArrivals("submit.php", plan.cycle);
        ASSERT_EQ(static_cast<std::size_t>(round), submits.size());
        EXPECT_LE(submits.back(), 30.0);
        EXPECT_GE(submits.back(), 25.0 - kSlack);
        EXPECT_EQ(std::to_string(plan.cycle), LastQuery("submit.php")["gameid"]);
        EXPECT_EQ(std::to_string(plan.score), LastQuery("submit.php")["classicscore"]);
        const std::vector<double> resultRequests = LeftAtArrivals("resultv2.php", plan.cycle);
        ASSERT_EQ(static_cast<std::size_t>(round), resultRequests.size());
        EXPECT_LE(resultRequests.back(), 20.0);
        EXPECT_GE(resultRequests.back(), 15.0 - kSlack);
        ExpectRanking(*results, plan);

        const int total = kSeededPlayers + 1;
        rating += RatingChange(RankOf(plan), total);
        EXPECT_EQ(std::to_string(rating) + ".00", PlayerPrefsManager::GetRating());
        const std::vector<std::vector<std::int64_t>> ends = GameEnds();
        ASSERT_EQ(static_cast<std::size_t>(round), ends.size());
        EXPECT_EQ((std::vector<std::int64_t>{RankOf(plan), plan.score, plan.maxScore - plan.score,
                                             static_cast<std::int64_t>(plan.words.size()), plan.unfound}),
                  ends.back());

        // The last ten seconds sound under the results, one clip a tick from 9 down to 0; the next round
        // is fetched from 5 s left. At the tick to 0 the results hand over to it, which re-times the clock.
        std::map<std::int64_t, int> plays;
        int playedBefore = LastTenSecondsPlays();
        EXPECT_EQ(clipsBefore, playedBefore) << "a clip before the last ten seconds";
        RunClock(1, [&](std::int64_t left) {
            SCOPED_TRACE("at " + std::to_string(left) + " s left");
            const int played = LastTenSecondsPlays();
            plays[left] = played - playedBefore;
            playedBefore = played;
            ASSERT_TRUE(results);
            EXPECT_EQ(left <= GameResultPopup::NEXT_ROUND_REQUEST_AT,
                      results->GameInfoRequestSent() != nullptr);
            EXPECT_EQ((Stack{"MenuView", "GameResultPopup"}), Names());
        });
        const CyclePlan* next = round < 2 ? &kPlans[round] : nullptr;
        const std::string nextId = std::to_string(plan.cycle + 1);
        ASSERT_TRUE(RunUntil([&] { return GameConfig::GetGameID() == nextId; }, 1.5))
            << "no next round at the cycle's end";
        plays[0] = LastTenSecondsPlays() - playedBefore;
        for (std::int64_t left = 14; left >= 0; --left) {
            EXPECT_EQ(left <= 9 ? 1 : 0, plays[left]) << "clips at " << left << " s left";
        }
        const std::vector<double> prefetches = LeftAtArrivals("info.php", plan.cycle);
        ASSERT_EQ(static_cast<std::size_t>(round + 1), prefetches.size());
        EXPECT_LE(prefetches.back(), 5.0);
        EXPECT_GE(prefetches.back(), 0.2 - kSlack);

        // The next round's screen, at a full 90 s of play.
        const Ref<GameplayPopup> opened = RoundScreen();
        ASSERT_TRUE(opened);
        if (next) {
            ExpectRoundOpened(opened, *next, "01:30");
        } else {
            EXPECT_EQ(kThirdBoard, GameConfig::GetBoard());
            EXPECT_EQ("01:30", ClockText(*opened));
        }
        EXPECT_EQ(nullptr, GameConfig::NextData());
        ASSERT_TRUE(RunUntil(
            [&] {
                return !results && Names() == Stack{"MenuView", "GameplayPopup"};
            },
            2.0))
            << ::testing::PrintToString(Names());
    }

    // The rows in the stand-in's order (Classic score, highest first), the cups of the top three, the own
    // row white on its own background at its place, the own line and the player count.
    void ExpectRanking(const GameResultPopup& results, const CyclePlan& plan) {
        std::vector<std::int32_t> expected = SeededScores(plan);
        expected.push_back(plan.score);
        std::sort(expected.begin(), expected.end(), std::greater<>());
        const std::int32_t rank = RankOf(plan);
        ASSERT_EQ(expected.size(), results.Rows().size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i + 1));
            const Ref<ResultItem>& row = results.Rows()[i];
            ASSERT_TRUE(row);
            EXPECT_EQ(std::to_string(i + 1), row->IndexText()->GetText());
            EXPECT_EQ(std::to_string(expected[i]), row->PointsText()->GetText());
            EXPECT_EQ(i == 0   ? "ui/cup_gold"
                      : i == 1 ? "ui/cup_silver"
                      : i == 2 ? "ui/cup_bronze"
                               : "ui/cup_pro",
                      SpriteName(row->IconImage()));
            const bool own = static_cast<std::int32_t>(i + 1) == rank;
            EXPECT_EQ(own, SpriteName(row->BGImage()) == "ui/row_self");
            if (own) {
                EXPECT_EQ(Engine::Color::White(), row->UserNameText()->Color());
                EXPECT_EQ(Engine::Color::White(), row->PointsText()->Color());
                EXPECT_EQ(Engine::Color::White(), row->IndexText()->Color());
                EXPECT_FALSE(row->Button()->Interactable());
            } else {
                EXPECT_NE(Engine::Color::White(), row->UserNameText()->Color());
            }
        }
        EXPECT_EQ(rank, results.MyRankValue());
        EXPECT_EQ(std::to_string(rank), results.MyRank()->GetText());
        EXPECT_EQ(std::to_string(plan.score), results.MyScore()->GetText());
        EXPECT_EQ(std::to_string(kSeededPlayers + 1), results.PlayerCountText()->GetText());
    }
};

TEST_F(OnlineCycleTest, TwoCyclesRunFromTheIntroductionThroughResultsIntoTheNextRounds) {
    FetchProfile();
    for (const CyclePlan& plan : kPlans) SeedCycle(plan);

    // 80 s left: the introduction, then play, opens the lobby, which learns the round and the player
    // count and lets the player join with 50 s of play left.
    GameConfig::SetMode(GameMode::Online);
    GameConfig::SetType(GameType::Classic);
    ServerAt(80.0);
    const Ref<GameplayIntroPopup> intro = _popups->OpenGameplayIntro();
    ASSERT_TRUE(intro);
    ASSERT_TRUE(SettleTop());
    TapOn(*intro, "PlayButton");
    ASSERT_TRUE(RunUntil([&] { return StackNow().back() == "GameplayMPLobbyPopup"; }, 1.0));
    const Ref<GameplayMPLobbyPopup> lobby(dynamic_cast<GameplayMPLobbyPopup*>(_popups->Top().Get()));
    ASSERT_TRUE(lobby);
    ASSERT_TRUE(
        RunUntil([&] { return lobby->OnGameTimerChange() && Server().RequestCount("stat.php") == 1; }, 2.0));
    ASSERT_TRUE(SettleTop());
    EXPECT_EQ((std::vector<std::string>{"getProfile.php", "info.php", "stat.php"}), ArrivedOperations());
    EXPECT_FALSE(lobby->IsForNewGame());
    EXPECT_EQ("50", lobby->CountdownText()->GetText());
    EXPECT_TRUE(lobby->PlayButton()->GetGameObject().IsActiveInHierarchy());
    EXPECT_EQ((Stack{"MenuView", "GameplayIntroPopup", "GameplayMPLobbyPopup"}), StackNow());

    // 78 s left: a tap on play opens the first round with 48 s of play; it removes the lobby and the
    // introduction.
    RunClock(78);
    EXPECT_EQ("48", lobby->CountdownText()->GetText());
    TapOn(*lobby, "PlayButton");
    ASSERT_TRUE(RunUntil([&] { return Count("GameplayPopup") == 1; }, 0.5));
    ExpectRoundOpened(RoundScreen(), kPlans[0], "00:48");
    ASSERT_TRUE(RunUntil([&] { return StackNow() == Stack{"MenuView", "GameplayPopup"}; }, 2.0));
    EXPECT_FALSE(lobby);
    EXPECT_FALSE(intro);

    int rating = 1000;
    {
        SCOPED_TRACE("first cycle");
        PlayCycle(1, kPlans[0], rating);
    }
    if (HasFatalFailure()) return;
    {
        SCOPED_TRACE("second cycle");
        PlayCycle(2, kPlans[1], rating);
    }
    if (HasFatalFailure()) return;

    // Nothing else reached the stand-in, and each request came once, in the order of the cycles.
    EXPECT_EQ(
        (std::vector<std::string>{"getProfile.php", "info.php", "stat.php", "submit.php", "resultv2.php",
                                  "info.php", "submit.php", "resultv2.php", "info.php"}),
        ArrivedOperations());
    const auto levelEnds = EventsNamed("level_advanced");
    ASSERT_EQ(2u, levelEnds.size());
    for (const auto& event : levelEnds) EXPECT_EQ("\"Online\"", ParamJson(event, "mode"));
    EXPECT_EQ(2u, EventsNamed("Inter_Attempt").size());
}

TEST_F(OnlineCycleTest, ALobbyOpenedTooLateToJoinWaitsThenOpensTheNextRoundAtTheEnd) {
    FetchProfile();
    GameConfig::SetMode(GameMode::Online);
    GameConfig::SetType(GameType::Classic);
    ServerAt(20.0);
    const Ref<GameplayMPLobbyPopup> lobby = _popups->OpenGameplayMPLobby();
    ASSERT_TRUE(lobby);
    ASSERT_TRUE(
        RunUntil([&] { return lobby->OnGameTimerChange() && Server().RequestCount("stat.php") == 1; }, 2.0));
    EXPECT_TRUE(lobby->IsForNewGame());
    EXPECT_EQ("20", lobby->CountdownText()->GetText());
    EXPECT_EQ(Localization::GetText("multi_alltype_pop1_txt_wait"), lobby->HeaderText()->GetText());

    RunClock(1, [&](std::int64_t left) {
        SCOPED_TRACE("at " + std::to_string(left) + " s left");
        ASSERT_TRUE(lobby);
        EXPECT_TRUE(lobby->IsForNewGame());
        EXPECT_FALSE(lobby->PlayButton()->GetGameObject().IsActiveInHierarchy());
        EXPECT_EQ(std::to_string(left), lobby->CountdownText()->GetText());
        EXPECT_EQ((Stack{"MenuView", "GameplayMPLobbyPopup"}), StackNow());
        EXPECT_EQ(1, Server().RequestCount("info.php"));
    });
    // At 0 it fetches the new round and opens it with the full 90 s of play.
    ASSERT_TRUE(RunUntil([&] { return Count("GameplayPopup") == 1; }, 1.5));
    ExpectRoundOpened(RoundScreen(), kPlans[1], "01:30");
    ASSERT_TRUE(RunUntil([&] { return StackNow() == Stack{"MenuView", "GameplayPopup"}; }, 2.0));
    EXPECT_FALSE(lobby);
    EXPECT_EQ((std::vector<std::string>{"getProfile.php", "info.php", "stat.php", "info.php"}),
              ArrivedOperations());
    const std::vector<double> rounds = LeftAtArrivals("info.php", kFirstCycle);
    ASSERT_EQ(2u, rounds.size());
    EXPECT_NEAR(20.0, rounds[0], kSlack);
    EXPECT_LE(rounds[1], kSlack);
    EXPECT_GE(rounds[1], -1.0);
    EXPECT_GE(GameConfig::GetTimeRemaining(), 118);
}

}  // namespace
