#include "game/leaderboard/LeaderboardGameTypePopup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/leaderboard/testing/LeaderboardFixture.h"
#include "game/profile/ProfilePopup.h"

namespace {

using Engine::Ref;
using Names = std::vector<std::string>;

class LeaderboardGameTypePopupTest : public LeaderboardFixture {
protected:
    // Wednesday 6 January 2027, 12:00 UTC: a day, a week from Monday the 4th, a month from Friday the 1st.
    static constexpr double kNow = kBaseServerTime + 2.5 * kDay;

    // The clock is fixed before a test seeds or opens anything, because the ages of the seeded
    // scores are reckoned from kNow and decide which period each falls in.
    void SetUp() override {
        LeaderboardFixture::SetUp();
        SetServerTime(kNow);
    }

    // The game type is set first, since the popup takes it from the menu's static field while it
    // is created. The failures here are EXPECTs because a gtest ASSERT cannot be used in a
    // function that returns a value; callers must therefore assert the returned reference
    // themselves. On return the opening request for the week has been answered.
    Ref<LeaderboardGameTypePopup> OpenList(GameType type = GameType::Classic) {
        LeaderboardMenuPopup::LeaderboardGameType = type;
        Ref<LeaderboardGameTypePopup> list = _popups->OpenLeaderboardGameType();
        EXPECT_TRUE(list);
        if (list) {
            EXPECT_TRUE(Answered(list->LastRequest()));
        }
        Settle(40);
        return list;
    }
    // Today, earlier this week, and earlier this month, in the given mode.
    void SeedPeriods(std::int32_t gameMode) {
        // With kNow at Wednesday noon the three scores fall on Wednesday 11:00, Monday 12:00 and
        // Saturday the 2nd at 12:00. The day therefore holds one name, the week two and the month
        // three, and the falling points 30, 20, 10 keep the names in the same order in each
        // period.
        SeedScorer("TODAY", gameMode, 30, kNow - 3600.0);
        SeedScorer("MONDAY", gameMode, 20, kNow - 2.0 * kDay);
        SeedScorer("NEWYEAR", gameMode, 10, kNow - 4.0 * kDay);
    }
    static std::vector<Engine::Color> LabelColors(const LeaderboardGameTypePopup& list) {
        std::vector<Engine::Color> colors;
        for (int i = 0; i < LeaderboardGameTypePopup::PERIOD_COUNT; ++i)
            colors.push_back(list.Label(i)->Color());
        return colors;
    }
};

// Runs the three game types through one body: the type must reach the query as its mode number,
// and its name must reach the title, the bottom area and the two row sprites.
TEST_F(LeaderboardGameTypePopupTest, EachTypeShowsItsOwnLookAndAsksForItsMode) {
    struct Case {
        GameType type;
        const char* mode;
        const char* title;
        const char* name;
    };
    const Case cases[] = {{GameType::Classic, "1", "Classic", "classic"},
                          {GameType::Rationalist, "2", "Rationalist", "rationalist"},
                          {GameType::Idealist, "3", "Idealist", "idealist"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Ref<LeaderboardGameTypePopup> list = OpenList(c.type);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->ShownGameType(), c.type);
        const std::map<std::string, std::string> query = LastQuery("high.php");
        EXPECT_EQ(query.at("gamemode"), c.mode);
        EXPECT_EQ(query.at("timeframe"), "1");
        EXPECT_EQ(Text(list->HeaderText()), c.title);
        EXPECT_EQ(SpriteName(list->BottomAreaImage()), std::string("ui/bottom_") + c.name);
        EXPECT_EQ(list->LabelSprite().name, std::string("ui/row_label_") + c.name);
        EXPECT_EQ(list->SelfBGSprite().name, std::string("ui/row_self_") + c.name);

        // This answer skips the server and carries the player's own id, so the filled row takes
        // the self background as well as the type label, the two sprites that differ by game type.
        list->OnLeaderboardDataReceived(Answer({Row(PlayerPrefsManager::GetUserId(), "WORDSMITH")}));
        const Ref<LeaderboardItem> own = list->GetItemAtIndex(0);
        ASSERT_TRUE(own);
        EXPECT_EQ(SpriteName(own->BGImage()), std::string("ui/row_self_") + c.name);
        EXPECT_EQ(SpriteName(own->GameTypeImage()), std::string("ui/row_label_") + c.name);
        // The list is closed before the next case, so each type is checked on a newly opened popup
        // and not on one stacked over the last.
        _popups->CloseLast();
        Settle(40);
    }
}

// The scores are seeded in mode 2, the mode the Rationalist list asks for; under another mode the
// rows would stay empty.
TEST_F(LeaderboardGameTypePopupTest, ItOpensOnTheWeekAndAPeriodTapHidesAsksAndRefills) {
    SeedPeriods(2);
    Ref<LeaderboardGameTypePopup> list = OpenList(GameType::Rationalist);
    ASSERT_TRUE(list);
    const Engine::Color white{1, 1, 1, 1}, black{0, 0, 0, 1};
    EXPECT_EQ(list->NavBarSelectedIndex(), 1);
    EXPECT_EQ(SpriteName(list->NavBarImage()), "ui/navbar_1");
    EXPECT_EQ(LabelColors(*list), (std::vector<Engine::Color>{black, white, black}));
    EXPECT_EQ(ShownNames(*list), (Names{"TODAY", "MONDAY"}));
    EXPECT_EQ(Server().RequestCount("high.php"), 1);

    // The selected period again: nothing is sent and the rows stay.
    list->PeriodButton(1)->Press();
    // Waiting a while gives an unwanted request time to show up in the count, which would
    // otherwise pass too early.
    Settle(10);
    EXPECT_EQ(Server().RequestCount("high.php"), 1);
    EXPECT_EQ(ShownNames(*list), (Names{"TODAY", "MONDAY"}));

    struct Tap {
        std::int32_t period;
        Names shown;
    };
    // No tap repeats the period already selected, so each one must send a request. The row count
    // goes from 1 to 3 to 2, which covers both making new slots and hiding one left over from a
    // longer answer.
    const Tap taps[] = {{0, {"TODAY"}}, {2, {"TODAY", "MONDAY", "NEWYEAR"}}, {1, {"TODAY", "MONDAY"}}};
    int requests = 1;
    for (const Tap& tap : taps) {
        SCOPED_TRACE(tap.period);
        list->PeriodButton(tap.period)->Press();
        // Hidden at once, before the answer.
        EXPECT_TRUE(ShownNames(*list).empty());
        EXPECT_EQ(list->NavBarSelectedIndex(), tap.period);
        EXPECT_EQ(SpriteName(list->NavBarImage()), "ui/navbar_" + std::to_string(tap.period));
        std::vector<Engine::Color> expected(3, black);
        expected[static_cast<std::size_t>(tap.period)] = white;
        EXPECT_EQ(LabelColors(*list), expected);
        ASSERT_TRUE(Answered(list->LastRequest()));
        // The opening request was the first, so the three taps bring the count to 2, 3 and 4.
        EXPECT_EQ(Server().RequestCount("high.php"), ++requests);
        const std::map<std::string, std::string> query = LastQuery("high.php");
        EXPECT_EQ(query.at("gamemode"), "2");
        EXPECT_EQ(query.at("timeframe"), std::to_string(tap.period));
        EXPECT_EQ(ShownNames(*list), tap.shown);
    }
    // The rows are the same 3 slots throughout.
    EXPECT_EQ(RowsOf(*list).size(), 3u);
    EXPECT_TRUE(_console.ErrorLines().empty());
}

// Two requests are in flight for one list, and the answer for the period left behind must not fill
// the rows, whether it comes first or last. If it did, the day's single name would replace the
// month's three.
TEST_F(LeaderboardGameTypePopupTest, TwoQuickTapsKeepTheLaterPeriodWhicheverAnswerComesLast) {
    SeedPeriods(1);
    // A tap on the day, then at once on the month; one of the two answers is held until the other came.
    for (const bool olderHeld : {true, false}) {
        SCOPED_TRACE(olderHeld ? "the older answer comes last" : "the later answer comes last");
        Ref<LeaderboardGameTypePopup> list = OpenList();
        ASSERT_TRUE(list);
        const StandIn::FaultRule hold = *StandIn::FaultRule::Parse("high.php:hold:1");
        // The hold rule catches a request as it reaches the server, so when it is added decides
        // which one is held: before the first tap it catches the day, and after the day was let
        // through it catches the month.
        if (olderHeld) Server().AddFault(hold);
        list->PeriodButton(0)->Press();
        const std::shared_ptr<LeaderboardRequest> older = list->LastRequest();
        // The day's request reaches the server (held, or answered) before the month is tapped.
        Step();
        ASSERT_EQ(HeldCount(), olderHeld ? 1 : 0);
        if (!olderHeld) Server().AddFault(hold);
        list->PeriodButton(2)->Press();
        const std::shared_ptr<LeaderboardRequest> later = list->LastRequest();
        ASSERT_NE(older, later);
        // The answer not held comes and is dealt with; then the held one.
        ASSERT_TRUE(
            StepUntilDone([&] { return (olderHeld ? later : older)->HasEnded() && HeldCount() == 1; }));
        // By now the other request has ended, so the released answer is certain to be the last one
        // the list sees.
        ReleaseHeld();
        ASSERT_TRUE(Answered(olderHeld ? older : later));
        Settle(20);
        EXPECT_EQ(list->NavBarSelectedIndex(), 2);
        EXPECT_EQ(ShownNames(*list), (Names{"TODAY", "MONDAY", "NEWYEAR"}));
        // The count runs on across both passes: each sends one request on opening and two by taps,
        // giving 3 after the first and 6 after the second.
        EXPECT_EQ(Server().RequestCount("high.php"), olderHeld ? 3 : 6);
        // The rules are cleared so that no hold carries over to the next pass, where OpenList
        // waits for its own answer.
        Server().ClearFaults();
        _popups->CloseLast();
        Settle(40);
    }
}

// Checks the look of a row against whose it is, its level and its cup, and that a reused slot
// takes on the new row completely.
TEST_F(LeaderboardGameTypePopupTest, RowTableOfKindsLevelsAndCups) {
    Ref<LeaderboardGameTypePopup> list = OpenList();
    ASSERT_TRUE(list);
    const std::string self = PlayerPrefsManager::GetUserId();
    // The friendship is switched on before any row is filled, because a row picks its background
    // from the friend state at that moment.
    FriendsManager::Instance()->SwitchFriendshipState("friend-id");
    struct Case {
        const char* what;
        LeaderboardDataItem row;
        const char* background;
        bool black;  // else white text
        bool clickable;
        const char* levelBG;
        const char* icon;
    };
    // Levels 49, 50 and 51 sit around the one level with its own badge: 50 gives level_3, and its
    // neighbours, 51 included, give level_2. The unknown cup "xyz" and the empty one both fall
    // back to the pro cup.
    const Case cases[] = {
        {"own", Row(self, "WORDSMITH", "10", "gold", 12), "ui/row_self_classic", false, false, "ui/level_2",
         "ui/cup_gold"},
        {"empty id", Row("", "GHOST", "10", "silver", 49), "ui/row_other", true, false, "ui/level_2",
         "ui/cup_silver"},
        {"friend", Row("friend-id", "PAL", "10", "bronze", 50), "ui/row_friend", true, true, "ui/level_3",
         "ui/cup_bronze"},
        {"other", Row("other-id", "<b>BOLD</b>", "10", "xyz", 51), "ui/row_other", true, true, "ui/level_2",
         "ui/cup_pro"},
        {"no cup", Row("other-id", "NOCUP", "10", "", 50), "ui/row_other", true, true, "ui/level_3",
         "ui/cup_pro"},
    };
    // Each case as the only row, and as the second row after a clickable one; then each slot is
    // refilled with every other case, so a reused slot shows nothing of what it held.
    for (const Case& earlier : cases) {
        // Five cases after five give 25 pairs on slot 0. The own row after the friend, for
        // instance, must lose its click and turn its text from black to white.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " after " + earlier.what);
            list->OnLeaderboardDataReceived(Answer({earlier.row}));
            list->OnLeaderboardDataReceived(Answer({c.row}));
            const Ref<LeaderboardItem> row = list->GetItemAtIndex(0);
            ASSERT_TRUE(row);
            EXPECT_TRUE(row->GetGameObject().IsActiveSelf());
            EXPECT_EQ(SpriteName(row->BGImage()), c.background);
            const Engine::Color ink = c.black ? Engine::Color{0, 0, 0, 1} : Engine::Color{1, 1, 1, 1};
            EXPECT_EQ(row->UserNameText()->Color(), ink);
            EXPECT_EQ(row->PointsText()->Color(), ink);
            EXPECT_EQ(row->IndexText()->Color(), ink);
            EXPECT_EQ(row->Button()->Interactable(), c.clickable);
            EXPECT_EQ(SpriteName(row->LevelBGImage()), c.levelBG);
            EXPECT_EQ(SpriteName(row->IconImage()), c.icon);
            EXPECT_EQ(Text(row->LevelText()), std::to_string(c.row.level));
            EXPECT_EQ(Text(row->IndexText()), "1");
            // A nickname is shown as written, never as markup.
            EXPECT_EQ(Text(row->UserNameText()), c.row.nick);
            EXPECT_FALSE(row->UserNameText()->SupportRichText());
        }
    }
    EXPECT_TRUE(_console.ErrorLines().empty());
}

// Checks the cap of 100 rows, the hiding of slots a shorter answer does not need, and the
// positions and content height that follow from the number shown.
TEST_F(LeaderboardGameTypePopupTest, RowsStopAtAHundredAndAShorterAnswerHidesTheRest) {
    Ref<LeaderboardGameTypePopup> list = OpenList();
    ASSERT_TRUE(list);
    struct Case {
        int results;
        std::size_t created;  // slots made so far
        int shown;
    };
    // The first answer is cut from 150 to 100 and makes every slot, so the created count stays at
    // 100. Later cases hide slots, hide them all, and finally show all of them again without
    // making more.
    const Case cases[] = {{150, 100, 100}, {80, 100, 80}, {30, 100, 30}, {0, 100, 0}, {100, 100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.results);
        list->OnLeaderboardDataReceived(Rows(c.results));
        EXPECT_EQ(RowsOf(*list).size(), c.created);
        for (int i = 0; i < LeaderboardListPopup::MAX_ROWS; ++i) {
            const Ref<LeaderboardItem> row = list->GetItemAtIndex(i);
            ASSERT_TRUE(row) << i;
            ASSERT_EQ(row->GetGameObject().IsActiveSelf(), i < c.shown) << "row " << i;
            if (i < c.shown) {
                EXPECT_EQ(Text(row->UserNameText()), "P" + std::to_string(i));
                EXPECT_EQ(Text(row->IndexText()), std::to_string(i + 1));
                // Each row takes 46 units including its gap, starting 2 below the top: row 0 lies
                // at -2, row 1 at -48 and row 99 at -4556.
                EXPECT_FLOAT_EQ(row->Holder()->AnchoredPosition().y, -2.0f - 46.0f * static_cast<float>(i));
            }
        }
        EXPECT_FLOAT_EQ(list->CurrentPosY(), -2.0f - 46.0f * static_cast<float>(c.shown));
        // The content height is the running position with its sign turned: 100 rows give 4602, and
        // an empty list keeps the 2 units of the top margin.
        EXPECT_FLOAT_EQ(list->ContentHolder()->SizeDelta().y, 2.0f + 46.0f * static_cast<float>(c.shown));
    }
}

// Follows one row through the profile it opens: the tap records whom the player visits, and the
// list repaints that row when it comes back to the top.
TEST_F(LeaderboardGameTypePopupTest, AFriendUnfriendedOnTheProfileAboveTurnsTheRowBackToOther) {
    const std::string palId = SeedScorer("PAL", 1, 40, kNow - 60.0);
    SeedScorer("STRANGER", 1, 20, kNow - 60.0);
    ASSERT_FALSE(palId.empty());
    FriendsManager::Instance()->SwitchFriendshipState(palId);

    Ref<LeaderboardGameTypePopup> list = OpenList();
    ASSERT_TRUE(list);
    const Ref<LeaderboardItem> pal = RowNamed(*list, "PAL");
    ASSERT_TRUE(pal);
    EXPECT_EQ(SpriteName(pal->BGImage()), "ui/row_friend");
    EXPECT_EQ(SpriteName(RowNamed(*list, "STRANGER")->BGImage()), "ui/row_other");

    pal->Button()->Press();
    Settle(5);
    const Ref<ProfilePopup> profile(dynamic_cast<ProfilePopup*>(_popups->Top().Get()));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->Model().otherUserID, palId);
    EXPECT_EQ(list->VisitedUserId(), palId);
    // The profile's own request must have got through before its friend button is pressed, so the
    // press acts on a loaded profile.
    ASSERT_TRUE(
        StepUntilDone([&] { return Server().RequestCount("getProfile.php") == 1 && HeldCount() == 0; }));
    Settle(40);

    profile->FriendButton()->Press();
    EXPECT_FALSE(FriendsManager::Instance()->IsFriend(palId));
    // Still the friend's colour while the profile is on top.
    EXPECT_EQ(SpriteName(pal->BGImage()), "ui/row_friend");
    // Closing the profile uncovers the list, whose opening hook reads the friend state again and
    // forgets the visited user.
    profile->CloseButton()->Press();
    Settle(60);
    EXPECT_EQ(_popups->Top().Get(), list.Get());
    EXPECT_EQ(SpriteName(pal->BGImage()), "ui/row_other");
    EXPECT_TRUE(list->VisitedUserId().empty());
    // Nothing was asked anew: the list only followed the friend state.
    EXPECT_EQ(Server().RequestCount("high.php"), 1);
    EXPECT_TRUE(_console.ErrorLines().empty());
}

// The hold is placed before the list opens, so its first request is already waiting when the popup
// is closed.
TEST_F(LeaderboardGameTypePopupTest, ClosingBeforeTheAnswerLeavesTheAnswerNothingToFill) {
    Server().AddFault(*StandIn::FaultRule::Parse("high.php:hold:1"));
    CloseBeforeTheAnswer(_popups->OpenLeaderboardGameType());
    // A fatal failure inside the helper returns from the helper only, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;
    EXPECT_TRUE(_console.ErrorLines().empty());
    // The one popup left is the one that lay beneath the list.
    EXPECT_EQ(_popups->PopupStack().size(), 1u);
}

}  // namespace
