#include "game/leaderboard/LeaderboardMenuPopup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/leaderboard/testing/LeaderboardFixture.h"

namespace {

using Engine::Ref;

class LeaderboardMenuPopupTest : public LeaderboardFixture {
protected:
    // Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns one. Callers must therefore assert the menu themselves before using
    // it.
    Ref<LeaderboardMenuPopup> OpenMenu() {
        Ref<LeaderboardMenuPopup> menu = _popups->OpenLeaderboardMenu();
        EXPECT_TRUE(menu);
        if (menu) {
            EXPECT_TRUE(Answered(menu->LastRequest()));
        }
        Settle(40);
        return menu;
    }
};

TEST_F(LeaderboardMenuPopupTest, TheNumbersAreGroupedAndTheShareIsTakenInSinglePrecision) {
    struct Case {
        std::int32_t rank, total;
        const char* rankText;
        const char* totalText;
        const char* share;  // the top share's whole text
    };
    const Case cases[] = {
        // A share in integers would be 0 here.
        {300, 10000, "300", "10,000", "You are in the top %3"},
        // 12.5 rounds away from zero.
        {1, 8, "1", "8", "You are in the top %13"},
        {1234567, 2000000, "1,234,567", "2,000,000", "You are in the top %62"},
        {0, 5, "0", "5", "You are in the top %0"},
        // No total: the share has no value and stays empty; rank and total still show.
        {7, 0, "7", "0", ""},
        {7, -3, "7", "-3", ""},
    };
    // One menu takes all the answers in turn, so each case must overwrite the texts of the one
    // before. The cases without a total follow one that shows "%0", which reveals a share text
    // that was not cleared.
    Ref<LeaderboardMenuPopup> menu = OpenMenu();
    ASSERT_TRUE(menu);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rank) + " of " + std::to_string(c.total));
        menu->OnLeaderboard(Answer({}, c.rank, c.total, "1234.50"));
        EXPECT_EQ(Text(menu->RankText1()), c.rankText);
        EXPECT_EQ(Text(menu->RankText2()), c.totalText);
        EXPECT_EQ(Text(menu->TopXText()), c.share);
        EXPECT_EQ(Text(menu->RatingText()), "1234.50");
    }
}

TEST_F(LeaderboardMenuPopupTest, ItAsksForTheRatingListAndShowsThePlayersPlace) {
    // Differs from the 1625.5 seeded on the server, so the checks can tell the stored rating from
    // the answered one.
    PlayerPrefsManager::SetRating("1500.00");
    for (const auto& [nick, rating] : std::map<std::string, double>{
             {"ANNA", 2000.0}, {"BORIS", 1800.0}, {"CARLA", 1200.0}, {"DIRK", 1000.0}})
        SeedRated("seed-" + nick, nick, rating);
    // Two seeded ratings are higher and two lower, which makes the player third of five: 3 / 5 is
    // the 60 percent expected below.
    SeedRated(PlayerPrefsManager::GetUserId(), "WORDSMITH", 1625.5);

    // The rule has to be in place before the menu opens, because OnCreate already sends the
    // request. Holding the answer gives the test time to look at the stored values.
    Server().AddFault(*StandIn::FaultRule::Parse("high.php:hold:1"));
    Ref<LeaderboardMenuPopup> menu = _popups->OpenLeaderboardMenu();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->LastRequest());
    // The menu sets neither option itself, so these two checks pin the request's defaults that it
    // relies on.
    EXPECT_TRUE(menu->LastRequest()->showLoader);
    EXPECT_EQ(menu->LastRequest()->closePopupsAfterFail, CloseBehaviour::CloseAll);
    Step();
    ASSERT_EQ(HeldCount(), 1);
    // Before the answer: the stored nickname and rating, soon under the overlay.
    EXPECT_EQ(Text(menu->UsernameText()), "WORDSMITH");
    EXPECT_EQ(Text(menu->RatingText()), "1500.00");
    // The overlay does not have to be there at once, so the test steps until it shows, within a
    // limit of 100.
    EXPECT_TRUE(StepUntilDone([&] { return OverlayShown(); }, 100));
    ReleaseHeld();
    ASSERT_TRUE(Answered(menu->LastRequest()));
    Settle(10);

    const std::map<std::string, std::string> query = LastQuery("high.php");
    EXPECT_EQ(query.at("gamemode"), "0");
    EXPECT_EQ(query.at("timeframe"), "0");
    // One opening must cost one request, although the menu shows four values from it.
    EXPECT_EQ(Server().RequestCount("high.php"), 1);
    EXPECT_EQ(Text(menu->RatingText()), "1625.50");
    EXPECT_EQ(Text(menu->RankText1()), "3");
    EXPECT_EQ(Text(menu->RankText2()), "5");
    EXPECT_EQ(Text(menu->TopXText()), "You are in the top %60");
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(_console.ErrorLines().empty());
}

TEST_F(LeaderboardMenuPopupTest, EachButtonOpensItsScreen) {
    struct Case {
        const char* button;
        const char* opened;  // "" when the menu closes
        GameType type;       // the per-type list's type afterwards
    };
    const Case cases[] = {
        {"RatingButton", "LeaderboardRatingPopup", GameType::Classic},
        {"ClassicButton", "LeaderboardGameTypePopup", GameType::Classic},
        {"RationalistButton", "LeaderboardGameTypePopup", GameType::Rationalist},
        {"IdealistButton", "LeaderboardGameTypePopup", GameType::Idealist},
        {"CloseButton", "", GameType::Classic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Without the reset, the type chosen by one case would carry over into the next: the close
        // button's case would still find Idealist.
        LeaderboardMenuPopup::LeaderboardGameType = GameType::Classic;
        Ref<LeaderboardMenuPopup> menu = OpenMenu();
        ASSERT_TRUE(menu);
        const std::map<std::string, Ref<Zorv::Tovak::View::Button>> buttons = {
            {"RatingButton", menu->RatingButton()},
            {"ClassicButton", menu->ClassicButton()},
            {"RationalistButton", menu->RationalistButton()},
            {"IdealistButton", menu->IdealistButton()},
            {"CloseButton", menu->CloseButton()}};
        ASSERT_TRUE(buttons.at(c.button));
        buttons.at(c.button)->Press();
        Settle(60);
        const Ref<Popup> top = _popups->Top();
        ASSERT_TRUE(top);
        // The close button takes the menu away, and its Ref turns false; the screen below is then
        // on top.
        if (*c.opened == '\0') {
            EXPECT_FALSE(menu);
            EXPECT_FALSE(_popups->IsOpen<LeaderboardMenuPopup>());
        } else {
            // typeid on the dereferenced popup gives its dynamic type, so this finds the opened
            // list's class and not Popup.
            const System::TypeInfo* type = System::FindTypeByTypeIndex(typeid(*top));
            ASSERT_NE(type, nullptr);
            EXPECT_EQ(type->FullName(), c.opened);
            EXPECT_TRUE(menu) << "the menu stays under the list";
        }
        EXPECT_EQ(LeaderboardMenuPopup::LeaderboardGameType, c.type);
        // Back to the plain screen at the bottom.
        while (_popups->PopupStack().size() > 1) {
            // CloseLast takes one popup at a time, the list first and then the menu, and each
            // needs time to leave the stack before the size is read again.
            _popups->CloseLast();
            Settle(40);
        }
    }
}

TEST_F(LeaderboardMenuPopupTest, ClosingBeforeTheAnswerLeavesTheAnswerNothingToFill) {
    Server().AddFault(*StandIn::FaultRule::Parse("high.php:hold:1"));
    CloseBeforeTheAnswer(_popups->OpenLeaderboardMenu());
    // A fatal failure inside the helper only ends the helper, so the test has to stop itself here.
    if (HasFatalFailure()) return;
    EXPECT_TRUE(_console.ErrorLines().empty());
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(_popups->PopupStack().size(), 1u);
}

}  // namespace
