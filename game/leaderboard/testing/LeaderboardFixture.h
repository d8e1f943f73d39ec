// Test support for the leaderboards: the profile fixture against the game-server stand-in (theme, sprites,
// friend list, the stored language and id), a plain screen under the leaderboards so closing one is a
// real close, the stored player, and helpers to seed ranked players, send crafted answers and read the
// rows a list shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/leaderboard/LeaderboardGameTypePopup.h"
#include "game/leaderboard/LeaderboardItem.h"
#include "game/leaderboard/LeaderboardListPopup.h"
#include "game/leaderboard/LeaderboardMenuPopup.h"
#include "game/leaderboard/LeaderboardRatingPopup.h"
#include "game/profile/testing/ProfileFixture.h"
#include "game/server/LeaderboardData.h"
#include "game/server/LeaderboardDataItem.h"
#include "game/server/LeaderboardRequest.h"

class LeaderboardFixture : public ProfileServerFixture {
protected:
    static constexpr double kDay = 86400.0;

    void SetUp() override {
        ProfileServerFixture::SetUp();
        LeaderboardMenuPopup::LeaderboardGameType = GameType::Classic;
        PlayerPrefsManager::SetNick("WORDSMITH");
        PlayerPrefsManager::SetLevel(12);
        PlayerPrefsManager::SetRating("1000.00");
        OpenBase();
        Settle(40);
        _console.Clear();
    }
    void TearDown() override {
        LeaderboardMenuPopup::LeaderboardGameType = GameType::Classic;
        ProfileServerFixture::TearDown();
    }

    // A player of the stand-in with one submission of `gameMode` (1 Classic, 2 Rationalist, 3 Idealist)
    // worth `points` at `serverSeconds`; returns the public id that other players' rows carry.
    std::string SeedScorer(const std::string& nick, std::int32_t gameMode, std::int32_t points,
                           double serverSeconds, int xp = 0) {
        const std::string udid = "seed-" + nick;
        StandIn::SeedPlayer player;
        player.udid = udid;
        player.nick = nick;
        player.xp = xp;
        Server().Seed(player);
        StandIn::SeedSubmission submission;
        submission.udid = udid;
        submission.gameId = static_cast<int>(serverSeconds / 120.0);
        submission.gameMode = gameMode;
        submission.xp = points;
        submission.classicScore = points;
        submission.totalWords = points;
        submission.serverSeconds = serverSeconds;
        Server().Seed(submission);
        return Server().PublicId("en", udid);
    }
    // A rated player of the stand-in; the player's own id when `udid` is the stored one.
    void SeedRated(const std::string& udid, const std::string& nick, double rating) {
        StandIn::SeedPlayer player;
        player.udid = udid;
        player.nick = nick;
        player.rating = rating;
        Server().Seed(player);
    }

    // An answer as the server would send it, rows in order.
    static std::shared_ptr<LeaderboardData> Answer(std::vector<LeaderboardDataItem> rows,
                                                   std::int32_t rank = 0, std::int32_t total = 0,
                                                   std::string score = "0") {
        auto data = std::make_shared<LeaderboardData>();
        data->rank = rank;
        data->total = total;
        data->score = std::move(score);
        for (LeaderboardDataItem& row : rows)
            data->results.push_back(std::make_shared<LeaderboardDataItem>(row));
        return data;
    }
    static LeaderboardDataItem Row(std::string udid, std::string nick, std::string score = "10",
                                   std::string cup = "pro", std::int32_t level = 1) {
        LeaderboardDataItem row;
        row.udid = std::move(udid);
        row.nick = std::move(nick);
        row.score = std::move(score);
        row.cup = std::move(cup);
        row.level = level;
        return row;
    }
    // `count` rows "P0", "P1", ... with empty ids.
    static std::shared_ptr<LeaderboardData> Rows(int count) {
        std::vector<LeaderboardDataItem> rows;
        for (int i = 0; i < count; ++i) rows.push_back(Row("", "P" + std::to_string(i)));
        return Answer(std::move(rows));
    }

    // The rows under the list's content, in order, and the names of the active ones.
    static std::vector<Engine::Ref<LeaderboardItem>> RowsOf(const LeaderboardListPopup& list) {
        std::vector<Engine::Ref<LeaderboardItem>> rows;
        Engine::Transform& content = list.ContentHolder()->GetTransform();
        for (int i = 0; i < content.ChildCount(); ++i)
            if (auto row = content.GetChild(i).GetGameObject().GetComponent<LeaderboardItem>())
                rows.push_back(row);
        return rows;
    }
    static std::vector<std::string> ShownNames(const LeaderboardListPopup& list) {
        std::vector<std::string> names;
        for (const Engine::Ref<LeaderboardItem>& row : RowsOf(list))
            if (row->GetGameObject().IsActiveSelf()) names.push_back(row->UserNameText()->GetText());
        return names;
    }
    static Engine::Ref<LeaderboardItem> RowNamed(const LeaderboardListPopup& list, const std::string& nick) {
        for (const Engine::Ref<LeaderboardItem>& row : RowsOf(list))
            if (row->GetGameObject().IsActiveSelf() && row->UserNameText()->GetText() == nick) return row;
        return nullptr;
    }
    static std::string SpriteName(const Engine::Ref<Engine::Image>& image) {
        return image && image->GetSprite() ? image->GetSprite()->Name() : std::string();
    }
    static std::string Text(const Engine::Ref<Engine::Text>& text) {
        return text ? text->GetText() : "<none>";
    }

    // Steps until no leaderboard request is in flight (at most 400 frames); whether it came to an end.
    bool Answered(const std::shared_ptr<LeaderboardRequest>& request) {
        return StepUntilDone([&] { return !request || request->HasEnded(); });
    }

    // Closes `list` while the stand-in holds its answer, then lets the answer land after the list is
    // gone; the caller checks what the late answer left behind.
    template <class List>
    void CloseBeforeTheAnswer(Engine::Ref<List> list) {
        ASSERT_TRUE(list);
        const std::shared_ptr<LeaderboardRequest> request = list->LastRequest();
        Step();
        ASSERT_EQ(HeldCount(), 1);
        list->CloseButton()->Press();
        Settle(60);
        ASSERT_FALSE(list);
        ReleaseHeld();
        ASSERT_TRUE(Answered(request));
        Settle(10);
    }
};
