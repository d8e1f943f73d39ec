// Every request type against the game-server stand-in, one exchange after another on one server: what
// each answer delivers to the caller and what it leaves in the preference store.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/player/PlayerPrefsManager.h"
#include "game/profile/ProfilePopup.h"
#include "game/round/GameType.h"
#include "game/server/GameInfoRequest.h"
#include "game/server/GameResultRequest.h"
#include "game/server/LeaderboardRequest.h"
#include "game/server/NickChangeRequest.h"
#include "game/server/SetAvatarRequest.h"
#include "game/server/SetRatingRequest.h"
#include "game/server/StatsRequest.h"
#include "game/server/SubmitResultRequest.h"
#include "game/server/UDIDRetrieveRequest.h"
#include "game/server/UserAchievementsRequest.h"
#include "game/server/UserProfileRequest.h"
#include "game/server/UserProfileRequestForOthers.h"
#include "game/server/testing/GameServerFixture.h"

namespace {

// Adds an English-language player and a blocking Send to the server fixture. Both overrides wrap
// the base class: its SetUp runs first, its TearDown last.
class RequestTypesEndToEndTest : public GameServerFixture {
protected:
    void SetUp() override {
        GameServerFixture::SetUp();
        // The seeds below are entered under "en", so the player has to play in English to meet
        // them.
        PlayerPrefsManager::SetLanguage(Language::English);
        // The flag is static, so it is cleared on both sides of the test: a true seen later was
        // set during this test, and none leaks into the next.
        ProfilePopup::UpdateNeeded = false;
    }
    void TearDown() override {
        ProfilePopup::UpdateNeeded = false;
        GameServerFixture::TearDown();
    }

    // Sends a new R with `arguments` and steps until it has ended; the delivered answer, or null.
    template <class R>
    typename R::Value Send(std::vector<RequestArg> arguments, const std::function<void(R&)>& configure = {}) {
        auto request = std::make_shared<R>();
        if (configure) configure(*request);
        // Starts as null and is shared with the callback, which therefore still has a valid place
        // to write if an answer arrives after Send has given up.
        auto delivered = std::make_shared<typename R::Value>();
        request->onSuccess.Add(
            System::Action<typename R::Value>([delivered](typename R::Value value) { *delivered = value; }));
        request->Request(std::move(arguments));
        // Bounds the wait to 3 s on the fixture's clock, so a request that does not end fails the
        // test instead of hanging it.
        const double start = Now();
        while (!request->HasEnded() && Now() - start < 3) Step();
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which this
        // function's return type does not allow.
        EXPECT_TRUE(request->HasEnded()) << request->TypeName();
        return *delivered;
    }

    // The cycle the tests play in, and a point 20 s before its end: inside the submission window.
    const std::int32_t _round = static_cast<std::int32_t>(kBaseServerTime / 120);
    const double _inWindow = kBaseServerTime + 100;
};

struct Exchange {
    const char* name;
    std::function<void()> run;
};

TEST_F(RequestTypesEndToEndTest, EachOperationDeliversItsAnswerAndStoresWhatItShould) {
    SetServerTime(_inWindow);
    const std::string roundId = std::to_string(_round);
    const std::string rival = "5b1c8a66-2f4e-4c55-9a0d-7e3f1b2c4d5e";
    const std::string other = "9e8d7c6b-5a49-4382-b1a0-f9e8d7c6b5a4";
    Server().Seed(StandIn::SeedPlayer{"en", rival, "RIVAL", 0, 1000, 3});
    // Sent 2 s before the current server time, for the same round the player submits to: its 80
    // against the player's 57 makes the player second of two.
    Server().Seed(StandIn::SeedSubmission{"en", rival, _round, 1, 80, 80, 3, "PLANTS", 4000, _inWindow - 2});
    // Last Friday: inside this month, but not this week or today.
    const double lastFriday = kBaseServerTime - 3 * 86400;
    // Three days are 259200 s, a whole 2160 rounds of 120 s, so lastFriday + 100 falls at the same
    // point of its own round as _inWindow does. Its 100 points beat both other scores, but count
    // only where the period reaches back that far.
    Server().Seed(StandIn::SeedSubmission{"en", other, static_cast<int>(lastFriday / 120), 1, 100, 100, 5, "",
                                          90000, lastFriday + 100});
    Server().AddLegacyNickname("en", "OLDHAND", "3f2e1d0c-b9a8-4776-8554-433221100fed");
    std::string longestWord;

    // The order is part of the test: the steps share one server, one preference store and the
    // captured longestWord, and later ones expect the nick, score, rating and avatar that earlier
    // ones left.
    const std::vector<Exchange> exchanges = {
        {"the round",
         [&] {
             auto round = Send<GameInfoRequest>({});
             ASSERT_TRUE(round);
             EXPECT_EQ(roundId, round->gameID);
             EXPECT_EQ(16u, round->board.size());
             ASSERT_FALSE(round->words.empty());
             EXPECT_NEAR(20.0, round->timeRemaining, 0.5);
             longestWord = round->words[0];
         }},
        {"a profile created",
         [&] {
             auto profile = Send<UserProfileRequest>({});
             ASSERT_TRUE(profile);
             EXPECT_EQ(0u, profile->nick.rfind("PLAYER", 0)) << profile->nick;
             EXPECT_EQ(1, profile->level);
             EXPECT_EQ("1000.00", profile->rating);
             EXPECT_EQ(profile->nick, PlayerPrefsManager::GetNick());
             EXPECT_EQ("1", PlayerPrefsManager::GetAvatarId());  // the server's 0
             EXPECT_EQ("1000.00", PlayerPrefsManager::GetRating());
             EXPECT_EQ(1, PlayerPrefsManager::GetLevel());
             EXPECT_EQ(100, PlayerPrefsManager::GetXPNextLevel());
         }},
        {"a submit accepted",
         [&] {
             // The 57 comes back as 57 XP, short of the 100 needed for the next level, so level
             // stays 1 and levelup is false.
             auto submitted = Send<SubmitResultRequest>({RequestArg(roundId), RequestArg(57), RequestArg(57),
                                                         RequestArg(2), RequestArg(longestWord),
                                                         RequestArg(12345.5), RequestArg(1)});
             ASSERT_TRUE(submitted);
             EXPECT_FALSE(submitted->levelup);
             EXPECT_EQ(57, submitted->xp);
             EXPECT_EQ(1, submitted->level);
             EXPECT_EQ(100, submitted->xpofnextlevel);
             EXPECT_EQ(57, PlayerPrefsManager::GetXP());
             EXPECT_EQ(1, PlayerPrefsManager::GetLevel());
             EXPECT_TRUE(ProfilePopup::UpdateNeeded);
         }},
        {"the submit ranked, own row with the own id",
         [&] {
             auto result = Send<GameResultRequest>({RequestArg(roundId), RequestArg(1)});
             ASSERT_TRUE(result);
             EXPECT_EQ(2, result->stats->totalPlayers);
             EXPECT_EQ(2, result->stats->myRank);
             EXPECT_DOUBLE_EQ(976.0, result->stats->myRating);  // last of two: -24
             ASSERT_EQ(2u, result->results.size());
             EXPECT_EQ("RIVAL", result->results[0]->nick);
             EXPECT_EQ(80, result->results[0]->classicScore);
             // The rival appears under the public id and not the seeded one, while the player's
             // own row keeps the id the client knows, by which it can be recognised.
             EXPECT_EQ(Server().PublicId("en", rival), result->results[0]->udid);
             EXPECT_NE(rival, result->results[0]->udid);
             EXPECT_EQ(kUserId, result->results[1]->udid);
             EXPECT_EQ(57, result->results[1]->classicScore);
             EXPECT_EQ(longestWord, result->results[1]->longestWord);
             EXPECT_EQ(_round, result->results[1]->gameid);
         }},
        {"a rating asked for after the round already rated",
         [&] {
             EXPECT_TRUE(Send<SetRatingRequest>({RequestArg(0.5)}));
             auto board = Send<LeaderboardRequest>({RequestArg(0), RequestArg(0)});
             ASSERT_TRUE(board);
             // Still 1000 - 24: the late request is answered but moves nothing. With a first
             // argument of 0 the board's score is the rating; the periods below pass 1 and get
             // points.
             EXPECT_EQ("976.00", board->score);
         }},
        {"leaderboard periods",
         [&] {
             struct Period {
                 int timeframe;
                 int rank;
                 int total;
             };
             // Periods 0 and 1 hold 80 and 57, so the player is second with silver. Period 2
             // reaches the Friday entry: 100, 80, 57 makes the player third with bronze.
             for (const Period period : {Period{0, 2, 2}, Period{1, 2, 2}, Period{2, 3, 3}}) {
                 auto board = Send<LeaderboardRequest>({RequestArg(1), RequestArg(period.timeframe)});
                 ASSERT_TRUE(board) << period.timeframe;
                 EXPECT_EQ(period.rank, board->rank) << period.timeframe;
                 EXPECT_EQ(period.total, board->total) << period.timeframe;
                 EXPECT_EQ("57", board->score) << period.timeframe;
                 ASSERT_EQ(static_cast<size_t>(period.total), board->results.size()) << period.timeframe;
                 const auto& mine = board->results[period.rank - 1];
                 EXPECT_EQ(kUserId, mine->udid) << period.timeframe;
                 EXPECT_EQ("57", mine->score) << period.timeframe;
                 EXPECT_EQ(period.rank == 1 ? "gold" : period.rank == 2 ? "silver" : "bronze", mine->cup);
                 EXPECT_EQ("gold", board->results[0]->cup) << period.timeframe;
             }
         }},
        {"an avatar",
         [&] {
             EXPECT_TRUE(Send<SetAvatarRequest>({RequestArg("12")}));
             auto profile = Send<UserProfileRequest>({});
             ASSERT_TRUE(profile);
             EXPECT_EQ(12, profile->avatar);
             // 12 is stored as 12, so the 1 stored earlier for the server's 0 is a replacement for
             // zero and not an offset.
             EXPECT_EQ("12", PlayerPrefsManager::GetAvatarId());
         }},
        {"a nick free, then taken",
         [&] {
             auto claimed = Send<NickChangeRequest>({RequestArg("Ada Lovelace")});
             ASSERT_TRUE(claimed);
             EXPECT_TRUE(claimed->success);
             _userId = "c4b3a291-8070-4f6e-9d5c-4b3a29180706";
             auto taken = Send<NickChangeRequest>({RequestArg("Ada Lovelace")});
             // Restored before the ASSERT, which could otherwise leave the step with the other
             // player's id still in place for the later ones.
             _userId = kUserId;
             ASSERT_TRUE(taken);
             EXPECT_FALSE(taken->success);
         }},
        {"a legacy nick once, then not",
         [&] {
             auto found = Send<UDIDRetrieveRequest>({RequestArg("OLDHAND")});
             ASSERT_TRUE(found);
             EXPECT_TRUE(found->status);
             EXPECT_EQ("3f2e1d0c-b9a8-4776-8554-433221100fed", found->udid);
             // The first lookup uses the entry up; the second still gets a delivered answer, with
             // status false and an empty id, not a failed request.
             auto again = Send<UDIDRetrieveRequest>({RequestArg("OLDHAND")});
             ASSERT_TRUE(again);
             EXPECT_FALSE(again->status);
             EXPECT_EQ("", again->udid);
         }},
        {"the sync replaces the stored counts",
         [&] {
             auto first = Send<UserAchievementsRequest>({RequestArg("1|0|3"), RequestArg("0|2")});
             ASSERT_TRUE(first);
             EXPECT_EQ((std::vector<std::int32_t>{1, 0, 3}), first->achievements);
             EXPECT_EQ((std::vector<std::int32_t>{0, 2}), first->stats);
             // These values tell replacing from merging: keeping the larger counts would give
             // 1|5|3 and adding them 1|5|4, but the answer must be 0|5|1.
             auto replaced = Send<UserAchievementsRequest>({RequestArg("0|5|1"), RequestArg("4|0")});
             ASSERT_TRUE(replaced);
             EXPECT_EQ((std::vector<std::int32_t>{0, 5, 1}), replaced->achievements);
             EXPECT_EQ((std::vector<std::int32_t>{4, 0}), replaced->stats);
         }},
        {"the player count",
         [&] {
             // Everyone seen so far falls out of the five-minute window; the caller counts itself.
             SetServerTime(_inWindow + 301);
             // 301 s is one past the 300 of the window, so the count restarts at 1; the second id
             // then makes it 2.
             auto alone = Send<StatsRequest>({});
             ASSERT_TRUE(alone);
             EXPECT_EQ(1, alone->userCount);
             _userId = "c4b3a291-8070-4f6e-9d5c-4b3a29180706";
             auto two = Send<StatsRequest>({});
             _userId = kUserId;
             ASSERT_TRUE(two);
             EXPECT_EQ(2, two->userCount);
         }},
        {"the own profile after all of it",
         [&] {
             auto profile = Send<UserProfileRequest>({});
             ASSERT_TRUE(profile);
             // Read from the store rather than from the answer, so this also checks what the
             // client keeps: the claimed nick, 1000 - 24 as rating, the 57 points and avatar 12.
             EXPECT_EQ("Ada Lovelace", PlayerPrefsManager::GetNick());
             EXPECT_EQ("976.00", PlayerPrefsManager::GetRating());
             EXPECT_EQ(57, PlayerPrefsManager::GetXP());
             EXPECT_EQ(57, PlayerPrefsManager::GetTotalScore(GameType::Classic));
             EXPECT_EQ("12", PlayerPrefsManager::GetAvatarId());
         }},
        {"another player's profile, by its public id",
         [&] {
             // Taken before the request, to show that viewing someone else leaves the player's own
             // stored nick as it was.
             const std::string nick = PlayerPrefsManager::GetNick();
             auto profile = Send<UserProfileRequestForOthers>({}, [&](UserProfileRequestForOthers& request) {
                 request.userID = Server().PublicId("en", rival);
             });
             ASSERT_TRUE(profile);
             EXPECT_EQ("RIVAL", profile->nick);
             EXPECT_EQ(3, profile->avatar);
             EXPECT_EQ(nick, PlayerPrefsManager::GetNick());
         }},
    };
    // An ASSERT failing in one step returns from its lambda alone, so the loop goes on. The trace
    // names the step; failures after the first may simply follow from it.
    for (const Exchange& exchange : exchanges) {
        SCOPED_TRACE(exchange.name);
        exchange.run();
    }
}

}  // namespace
