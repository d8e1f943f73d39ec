#include "game/leaderboard/LeaderboardRatingPopup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/leaderboard/testing/LeaderboardFixture.h"

namespace {

using Engine::Ref;

class LeaderboardRatingPopupTest : public LeaderboardFixture {
protected:
    // Waits for the list's own answer, so that it cannot arrive later and mix with what a test
    // feeds in. The result can be null, since EXPECT does not stop; callers assert it.
    Ref<LeaderboardRatingPopup> OpenList() {
        Ref<LeaderboardRatingPopup> list = _popups->OpenLeaderboardRating();
        EXPECT_TRUE(list);
        if (list) {
            EXPECT_TRUE(Answered(list->LastRequest()));
        }
        Settle(40);
        return list;
    }
};

TEST_F(LeaderboardRatingPopupTest, TheBestRatingsFillTheRowsAndTheOwnLine) {
    SeedRated("seed-ANNA", "ANNA", 2000.0);
    // The player is seeded between the two others, so that rank 2 and the own row in the middle
    // follow from the ratings.
    SeedRated(PlayerPrefsManager::GetUserId(), "WORDSMITH", 1625.5);
    SeedRated("seed-CARLA", "CARLA", 1200.0);

    Ref<LeaderboardRatingPopup> list = _popups->OpenLeaderboardRating();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->LastRequest());
    EXPECT_TRUE(list->LastRequest()->showLoader);
    // A failed list closes alone and returns to the screen below, unlike the menu, whose request
    // closes with CloseAll.
    EXPECT_EQ(list->LastRequest()->closePopupsAfterFail, CloseBehaviour::CloseLast);
    ASSERT_TRUE(Answered(list->LastRequest()));
    Settle(10);

    const std::map<std::string, std::string> query = LastQuery("high.php");
    EXPECT_EQ(query.at("gamemode"), "0");
    EXPECT_EQ(query.at("timeframe"), "0");
    EXPECT_EQ(ShownNames(*list), (std::vector<std::string>{"ANNA", "WORDSMITH", "CARLA"}));
    const std::vector<Ref<LeaderboardItem>> rows = RowsOf(*list);
    ASSERT_EQ(rows.size(), 3u);
    const char* const points[] = {"2000.00", "1625.50", "1200.00"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Text(rows[i]->IndexText()), std::to_string(i + 1));
        EXPECT_EQ(Text(rows[i]->PointsText()), points[i]);
        // The tops lie at -2, -48 and -94, as y falls going down the card.
        EXPECT_FLOAT_EQ(rows[i]->Holder()->AnchoredPosition().y, -2.0f - 46.0f * static_cast<float>(i));
    }
    // The player's own row: violet, white text, and no profile to open.
    EXPECT_EQ(SpriteName(rows[1]->BGImage()), "ui/row_self");
    EXPECT_EQ(rows[1]->UserNameText()->Color(), LeaderboardListPopup::SELF_TEXT_COLOR);
    EXPECT_FALSE(rows[1]->Button()->Interactable());
    EXPECT_EQ(SpriteName(rows[0]->BGImage()), "ui/row_other");
    EXPECT_TRUE(rows[0]->Button()->Interactable());
    EXPECT_EQ(SpriteName(rows[0]->IconImage()), "ui/cup_gold");
    EXPECT_EQ(SpriteName(rows[2]->IconImage()), "ui/cup_bronze");
    // The content is the first offset plus three steps, 2 + 138 = 140; a smaller value would keep
    // the last row from being scrolled fully into view.
    EXPECT_FLOAT_EQ(list->ContentHolder()->SizeDelta().y, 2.0f + 3.0f * 46.0f);

    EXPECT_EQ(Text(list->MyRank()), "2");
    EXPECT_EQ(Text(list->MyName()), "WORDSMITH");
    EXPECT_EQ(Text(list->MyLevel()), "12");
    EXPECT_EQ(Text(list->MyRating()), "1625.50");
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(_console.ErrorLines().empty());
}

TEST_F(LeaderboardRatingPopupTest, ListLengthsFromNoneToMoreThanAHundred) {
    struct Case {
        const char* what;
        std::shared_ptr<LeaderboardData> answer;
        std::size_t rows;
    };
    auto noResults = Answer({}, 4, 9, "77");
    auto nullRows = Answer({}, 4, 9, "77");
    // A null entry still takes a row, so two of them count as two rows and do not end the list.
    nullRows->results = {nullptr, nullptr};
    const Case cases[] = {
        {"no answer", nullptr, 0},       {"no results", noResults, 0},    {"null rows", nullRows, 2},
        {"100 results", Rows(100), 100}, {"150 results", Rows(150), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<LeaderboardRatingPopup> list = OpenList();
        ASSERT_TRUE(list);
        // The list keeps no slots, so a second answer adds new rows beside those already there.
        // Counting them first lets the check below see this answer's rows alone.
        const std::size_t before = RowsOf(*list).size();
        list->OnLeaderboardDataReceived(c.answer);
        EXPECT_EQ(RowsOf(*list).size() - before, c.rows);
        // The height is 2 with no rows, 94 with two and 4602 with a hundred; 150 results give the
        // same 4602, because the rows stop at MAX_ROWS.
        EXPECT_FLOAT_EQ(list->ContentHolder()->SizeDelta().y, 2.0f + 46.0f * static_cast<float>(c.rows));
        // The own line is filled whatever the rows.
        EXPECT_EQ(Text(list->MyName()), "WORDSMITH");
        EXPECT_EQ(Text(list->MyLevel()), "12");
        _popups->CloseLast();
        Settle(40);
    }
}

TEST_F(LeaderboardRatingPopupTest, AFailedAnswerClosesTheListAndAnUnreadableOneFillsNothing) {
    struct Case {
        const char* fault;
        bool closes;
    };
    // A server error fails the request: the list closes. A body that is no JSON object, or half of one,
    // is an answer the sender cannot read: it delivers nothing and the list stays, empty.
    const Case cases[] = {
        {"high.php:500", true}, {"high.php:malformed", false}, {"high.php:truncated", false}};
    // With a rating on the server, an empty list below must come from the fault and not from an
    // empty ranking.
    SeedRated("seed-ANNA", "ANNA", 2000.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Removes the rule of the case before, which could otherwise answer this case's request.
        Server().ClearFaults();
        Server().AddFault(*StandIn::FaultRule::Parse(c.fault));
        Ref<LeaderboardRatingPopup> list = _popups->OpenLeaderboardRating();
        ASSERT_TRUE(list);
        ASSERT_TRUE(Answered(list->LastRequest()));
        // Past the failure's least wait and the slide.
        Settle(100);
        // A closed list's Ref is false, so its negation says whether the failure closed it.
        EXPECT_EQ(!list, c.closes);
        EXPECT_FALSE(OverlayShown());
        if (list) {
            EXPECT_TRUE(RowsOf(*list).empty());
            // The own line stays empty too, which shows that an unreadable body is not passed on
            // as a null answer: the length test above shows that null would have filled in the
            // name.
            EXPECT_EQ(Text(list->MyName()), "");
            _popups->CloseLast();
            Settle(40);
        }
        // Closed by the failure or by the test, the list must be gone and the bottom screen alone
        // remain, so the next case starts from the same place.
        EXPECT_EQ(_popups->PopupStack().size(), 1u);
    }
    Server().ClearFaults();
}

TEST_F(LeaderboardRatingPopupTest, ClosingBeforeTheAnswerLeavesTheAnswerNothingToFill) {
    // The answer is held back so that the close is sure to come first; the rule must exist before
    // the list opens and sends its request.
    Server().AddFault(*StandIn::FaultRule::Parse("high.php:hold:1"));
    CloseBeforeTheAnswer(_popups->OpenLeaderboardRating());
    if (HasFatalFailure()) return;
    EXPECT_TRUE(_console.ErrorLines().empty());
    EXPECT_EQ(_popups->PopupStack().size(), 1u);
}

}  // namespace
