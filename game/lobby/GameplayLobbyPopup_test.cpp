// Both lobbies on the game-server stand-in: the game-type segments, the online lobby's modes and
// countdown on the round clock, its refetch at the cycle's end, its requests (round, player count) and
// their failures and late replies, and the solo lobby's timer and play. Frames are stepped on the manual
// clock; the stand-in's clock moves with them.
#include "game/lobby/GameplayLobbyPopup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/language/LanguageInfo.h"
#include "game/language/LanguageInfoBank.h"
#include "game/lobby/GameplayMPLobbyPopup.h"
#include "game/lobby/GameplaySPLobbyPopup.h"
#include "game/lobby/testing/LobbyFixture.h"
#include "game/round/GameConfig.h"
#include "game/round/GameInfoData.h"
#include "runtime/Enum.h"
#include "sdk/data/Localization.h"

namespace {

using Engine::Ref;
using StandIn::FaultKind;
using StandIn::FaultRule;

// Sets just the operation and the kind; the rule's other fields keep their defaults.
FaultRule Fault(std::string operation, FaultKind kind) {
    FaultRule rule;
    rule.operation = std::move(operation);
    rule.kind = kind;
    return rule;
}

// Adds to the fixture one opener per lobby and short readers for what the tests compare. Each
// opener sets the game mode before it opens its lobby.
class GameplayLobbyPopupTest : public LobbyFixture {
protected:
    // An online lobby over the menu, opened with the stand-in's round `secondsLeft` from its cycle's end,
    // stepped until the round's reply arrived.
    Ref<GameplayMPLobbyPopup> OpenOnlineLobby(double secondsLeft) {
        GameConfig::SetMode(GameMode::Online);
        ServerAt(secondsLeft);
        Ref<GameplayMPLobbyPopup> lobby = _popups->OpenGameplayMPLobby();
        EXPECT_TRUE(lobby);
        // The lobby installs its timer handler when the round's reply arrives, so a handler that
        // is set is the sign to wait for. The test of lobby itself covers a failed request, which
        // destroys the popup while this still steps.
        EXPECT_TRUE(RunUntil([&] { return lobby && lobby->OnGameTimerChange(); }, 2.0)) << "no round reply";
        return lobby;
    }
    // Returns with the opening settled. The online opener waits for the reply instead, so tests
    // that need a settled online lobby call SettleTop themselves.
    Ref<GameplaySPLobbyPopup> OpenSoloLobby() {
        GameConfig::SetMode(GameMode::Solo);
        Ref<GameplaySPLobbyPopup> lobby = _popups->OpenGameplaySPLobby();
        EXPECT_TRUE(lobby);
        EXPECT_TRUE(SettleTop());
        return lobby;
    }
    static std::string Countdown(const GameplayMPLobbyPopup& lobby) {
        return lobby.CountdownText()->GetText();
    }
    static bool PlayShown(const GameplayLobbyPopup& lobby) {
        return lobby.PlayButton()->GetGameObject().IsActiveInHierarchy();
    }
    // Builds an action with the same target and method as the lobby's own handler, so that
    // comparing the two tells whether UpdateView is installed.
    static System::Action<> UpdateViewOf(GameplayMPLobbyPopup& lobby) {
        return System::Action<>(&lobby, &GameplayMPLobbyPopup::UpdateView);
    }
    // A running total; tests note it first and check the difference.
    int RoundRequests() { return Server().RequestCount("info.php"); }
};

// --- Game type ---

void ExpectTypeChosen(const GameplayLobbyPopup& lobby, int chosen) {
    EXPECT_EQ(static_cast<GameType>(chosen), GameConfig::Type());
    for (int i = 0; i < GameplayLobbyPopup::TYPE_COUNT; ++i) {
        SCOPED_TRACE("segment " + std::to_string(i));
        const bool isChosen = i == chosen;
        EXPECT_EQ(!isChosen, lobby.GameTypeButtons()[i]->Interactable());
        EXPECT_EQ(isChosen ? Engine::Color::White() : Engine::Color::Black(),
                  lobby.GameTypeTexts()[i]->Color());
    }
    // Two null sprites would compare equal below, so the badge must exist first. A failed ASSERT
    // leaves just this helper, and the calling test goes on.
    ASSERT_TRUE(lobby.GameTypeSprites()[chosen]) << "badge sprite " << chosen;
    EXPECT_EQ(lobby.GameTypeSprites()[chosen], lobby.GameTypeImage()->GetSprite());
    EXPECT_EQ(Localization::GetText(GameplayLobbyPopup::_gameTypeDescriptionKeys[chosen]),
              lobby.GameTypeDescriptionText()->GetText());
}

TEST_F(GameplayLobbyPopupTest, ChoosingATypeDisablesAndWhitensItsSegmentAndShowsItsBadgeAndDescription) {
    struct Case {
        int index;
        const char* badge;
        const char* description;
    };
    // The lobby starts on type 2 and the rows go 1, 0, 2, so each press lands on a segment that is
    // enabled at that moment and really changes the choice.
    const Case cases[] = {{1, "ui/type_rationalist", "general_txt_b_green"},
                          {0, "ui/type_classic", "general_txt_b_blue"},
                          {2, "ui/type_idealist", "general_txt_b_red"}};
    GameConfig::SetType(GameType::Idealist);
    Ref<GameplaySPLobbyPopup> solo = OpenSoloLobby();
    ASSERT_TRUE(solo);
    // The current type is chosen when the lobby is created.
    ExpectTypeChosen(*solo, 2);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.badge);
        Press(*solo, "TypeButton" + std::to_string(row.index));
        ExpectTypeChosen(*solo, row.index);
        EXPECT_EQ(row.badge, solo->GameTypeImage()->GetSprite()->Name());
        EXPECT_EQ(Localization::GetText(row.description), solo->GameTypeDescriptionText()->GetText());
    }
    // A disabled segment does not react.
    Press(*solo, "TypeButton2");
    Press(*solo, "TypeButton2");
    ExpectTypeChosen(*solo, 2);

    // The online lobby has the same segments, and starts on the type chosen last.
    Press(*solo, "CloseButton");
    ASSERT_TRUE(RunUntil([&] { return StackNow() == Stack{"MenuView"}; }));
    Ref<GameplayMPLobbyPopup> online = OpenOnlineLobby(80.0);
    ASSERT_TRUE(online);
    ExpectTypeChosen(*online, 2);
    Press(*online, "TypeButton1");
    ExpectTypeChosen(*online, 1);
}

// --- Online lobby modes ---

TEST_F(GameplayLobbyPopupTest, TheFirstReplyChoosesJoiningAboveThirtyFiveSecondsAndWaitingFromThem) {
    struct Case {
        double secondsLeft;
        bool joining;
        const char* countdown;
    };
    // Joining counts down to 30 s before the cycle's end: 80 - 30 shows "50" and 36 - 30 shows
    // "6". From 35 s on the lobby waits and shows the full time, so 35 reads "35".
    // TimerCountdownDiff is the number added, -30 or 0.
    const Case cases[] = {{80.0, true, "50"}, {36.0, true, "6"}, {35.0, false, "35"}, {20.0, false, "20"}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.secondsLeft);
        Ref<GameplayMPLobbyPopup> lobby = OpenOnlineLobby(row.secondsLeft);
        ASSERT_TRUE(lobby);
        EXPECT_EQ(row.secondsLeft, static_cast<double>(GameConfig::GetTimeRemaining()));
        EXPECT_EQ(!row.joining, lobby->IsForNewGame());
        EXPECT_EQ(row.countdown, Countdown(*lobby));
        EXPECT_EQ(row.joining, PlayShown(*lobby));
        EXPECT_EQ(row.joining ? -30 : 0, lobby->TimerCountdownDiff());
        EXPECT_EQ(Localization::GetText(row.joining ? "multi_alltype_pop2_txt_wait"
                                                    : "multi_alltype_pop1_txt_wait"),
                  lobby->HeaderText()->GetText());
        EXPECT_EQ(Localization::GetText(row.joining ? "multi_alltype_pop2_txt_saniyesonra"
                                                    : "multi_alltype_pop1_txt_saniyesonra"),
                  lobby->CountdownDescriptionText()->GetText());
        // Each row needs a fresh lobby, since the mode is chosen by the first reply; closing
        // brings the stack back to the menu for the next row.
        Press(*lobby, "CloseButton");
        ASSERT_TRUE(RunUntil([&] { return StackNow() == Stack{"MenuView"}; }));
    }
}

TEST_F(GameplayLobbyPopupTest, OpeningWaitsWithADashUntilTheRoundIsKnown) {
    // Holding the reply keeps the lobby in its opening state long enough to look at it.
    Server().AddFault(Fault("info.php", FaultKind::Hold));
    GameConfig::SetMode(GameMode::Online);
    ServerAt(80.0);
    Ref<GameplayMPLobbyPopup> lobby = _popups->OpenGameplayMPLobby();
    ASSERT_TRUE(lobby);
    Seconds(1.0);
    EXPECT_TRUE(lobby->IsForNewGame());
    EXPECT_EQ("-", Countdown(*lobby));
    EXPECT_FALSE(PlayShown(*lobby));
    EXPECT_FALSE(lobby->OnGameTimerChange());
    EXPECT_FLOAT_EQ(GameplayMPLobbyPopup::ONLINE_USERS_HIDDEN_Y,
                    lobby->OnlineUsersRect()->AnchoredPosition().y);
    // The rule goes before the held reply is released, so that requests sent from then on are
    // answered without a hold.
    Server().ClearFaults();
    ReleaseHeld();
    ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(lobby->OnGameTimerChange()); }));
    EXPECT_FALSE(lobby->IsForNewGame());
    EXPECT_EQ(UpdateViewOf(*lobby), lobby->OnGameTimerChange());
}

TEST_F(GameplayLobbyPopupTest, TickingDownFromEightyItJoinsUntilThirtyFiveThenWaits) {
    Ref<GameplayMPLobbyPopup> lobby = OpenOnlineLobby(80.0);
    ASSERT_TRUE(lobby);
    std::vector<std::int64_t> switched;
    // Called with the seconds left at each tick. At 36 the countdown reads "6" and at 35 it jumps
    // to "35", as the 30 s are no longer taken off. The second branch runs for the first tick at
    // or below 35 alone, so the recorded value shows that the switch was checked at exactly 35.
    RunClock(34, [&](std::int64_t now) {
        if (now > 35) {
            EXPECT_FALSE(lobby->IsForNewGame()) << now;
            EXPECT_EQ(std::to_string(now - 30), Countdown(*lobby)) << now;
            EXPECT_TRUE(PlayShown(*lobby)) << now;
        } else if (switched.empty()) {
            switched.push_back(now);
            EXPECT_TRUE(lobby->IsForNewGame());
            EXPECT_EQ("35", Countdown(*lobby));
            EXPECT_FALSE(PlayShown(*lobby));
        }
    });
    EXPECT_EQ(std::vector<std::int64_t>{35}, switched);
    EXPECT_EQ("34", Countdown(*lobby));
    EXPECT_EQ(StackNow(), (Stack{"MenuView", "GameplayMPLobbyPopup"}));
}

TEST_F(GameplayLobbyPopupTest, PlayWhileJoiningOpensTheRoundOnTheCurrentData) {
    Ref<GameplayMPLobbyPopup> lobby = OpenOnlineLobby(80.0);
    ASSERT_TRUE(lobby);
    ASSERT_TRUE(SettleTop());
    // Board and request count are noted before play, to show that the round opens on the data the
    // lobby already holds and fetches nothing.
    const std::string board = GameConfig::GetBoard();
    const int requests = RoundRequests();
    Press(*lobby, "PlayButton");
    // The second press must not open another round screen; OpenGameplay returns early once it has
    // run.
    Press(*lobby, "PlayButton");
    ASSERT_TRUE(RunUntil([&] { return StackNow() == Stack{"MenuView", "GameplayPopup"}; }));
    EXPECT_EQ(board, GameConfig::GetBoard());
    EXPECT_EQ(requests, RoundRequests());
    EXPECT_FALSE(lobby) << "the round screen removed the lobby";
}

// --- The cycle's end ---

TEST_F(GameplayLobbyPopupTest, JoiningAtZeroTurnsToWaitingClearsTheHandlerAndRefetchesOnce) {
    Ref<GameplayMPLobbyPopup> lobby = OpenOnlineLobby(80.0);
    ASSERT_TRUE(lobby);
    // The next round's reply is held, so the lobby stays as the tick at 0 s left it.
    Server().AddFault(Fault("info.php", FaultKind::Hold));
    const int before = RoundRequests();
    // A jump over the buffer: the clock ticks from 80 straight to 0 while the lobby still joins.
    ASSERT_FALSE(lobby->IsForNewGame());
    // A quarter of a second is left, so the next tick is the one at 0 and the lobby never sees the
    // switch at 35.
    StandAt(0.25);
    RunClock(0);
    ASSERT_EQ(0, GameConfig::GetTimeRemaining());
    EXPECT_TRUE(lobby->IsForNewGame());
    // With the handler cleared, the ticks after 0 have nothing to call, which is what keeps the
    // refetch to a single request.
    EXPECT_FALSE(lobby->OnGameTimerChange());
    EXPECT_EQ("0", Countdown(*lobby));
    EXPECT_FLOAT_EQ(GameplayMPLobbyPopup::ONLINE_USERS_HIDDEN_Y,
                    lobby->OnlineUsersRect()->AnchoredPosition().y);
    // Later ticks run nothing.
    Seconds(2.0);
    EXPECT_EQ(before + 1, RoundRequests());
}

TEST_F(GameplayLobbyPopupTest, WaitingAtZeroAndAgainAtMinusOneSendsTwoRequestsThatOpenOneRound) {
    Ref<GameplayMPLobbyPopup> lobby = OpenOnlineLobby(20.0);
    ASSERT_TRUE(lobby);
    ASSERT_TRUE(SettleTop());
    Server().AddFault(Fault("info.php", FaultKind::Hold));
    const int before = RoundRequests();
    // Starting at 1.5 s and running to -1 takes the lobby through the ticks at 0 and -1, each of
    // which sends a request.
    StandAt(1.5);
    RunClock(-1);
    Frames(2);
    EXPECT_EQ(before + 2, RoundRequests());
    EXPECT_EQ(2, HeldCount());
    // Unlike a lobby that was joining, a waiting one keeps its handler at 0; this is why the tick
    // at -1 asks again.
    EXPECT_EQ(UpdateViewOf(*lobby), lobby->OnGameTimerChange());
    // The stand-in has moved on to the next cycle: both replies carry a fresh round.
    Server().ClearFaults();
    ReleaseHeld();
    ASSERT_TRUE(RunUntil([&] { return Count("GameplayPopup") > 0; }));
    // Gives the second reply time to do harm: had it opened another round screen, the stack would
    // show two.
    Seconds(1.5);
    EXPECT_EQ(StackNow(), (Stack{"MenuView", "GameplayPopup"}));
    // The old cycle had run down to -1, so this much time can only come from the next one.
    EXPECT_GE(GameConfig::GetTimeRemaining(), 100);
}

TEST_F(GameplayLobbyPopupTest, ARefetchWithThirtyFiveSecondsLeftOpensTheRoundAndWithThirtyFourWaits) {
    struct Case {
        double refetchedLeft;
        bool opens;
    };
    // The limit for a refetch lies one second lower than for the first reply: 35 s left opens the
    // round here, while a lobby that has just opened still waits at 35.
    for (const Case row : {Case{35.0, true}, Case{34.0, false}}) {
        SCOPED_TRACE(row.refetchedLeft);
        Ref<GameplayMPLobbyPopup> lobby = OpenOnlineLobby(20.0);
        ASSERT_TRUE(lobby);
        ASSERT_TRUE(SettleTop());
        Server().AddFault(Fault("info.php", FaultKind::Hold));
        StandAt(0.5);
        RunClock(0);
        // The limit is shorter than the second between the ticks at 0 and -1, so exactly one
        // request is out when the reply is released.
        ASSERT_TRUE(RunUntil([&] { return HeldCount() == 1; }, 0.5));
        // The refetch is answered from a cycle with the case's seconds left.
        ServerAt(row.refetchedLeft);
        Server().ClearFaults();
        ReleaseHeld();
        // Two frames are enough to deliver the reply and too short for a tick, so the time left
        // still equals the row's number.
        Step();
        Step();
        EXPECT_EQ(row.refetchedLeft, static_cast<double>(GameConfig::GetTimeRemaining()));
        if (row.opens) {
            ASSERT_TRUE(RunUntil([&] { return StackNow() == Stack{"MenuView", "GameplayPopup"}; }));
        } else {
            EXPECT_EQ(StackNow(), (Stack{"MenuView", "GameplayMPLobbyPopup"}));
            EXPECT_TRUE(lobby->IsForNewGame());
            EXPECT_EQ("34", Countdown(*lobby));
            EXPECT_EQ(UpdateViewOf(*lobby), lobby->OnGameTimerChange());
            Press(*lobby, "CloseButton");
        }
        // Clears whatever the row left over the menu, the round screen in the first and the lobby
        // in the second, so the next row starts clean.
        _popups->CloseAllExcept<MenuView>();
        ASSERT_TRUE(RunUntil([&] { return StackNow() == Stack{"MenuView"}; }));
    }
}

TEST_F(GameplayLobbyPopupTest, OpeningOverARoundScreenRemovesIt) {
    Ref<GameplayMPLobbyPopup> first = OpenOnlineLobby(80.0);
    ASSERT_TRUE(first);
    Press(*first, "PlayButton");
    ASSERT_TRUE(RunUntil([&] { return StackNow() == Stack{"MenuView", "GameplayPopup"}; }));
    ASSERT_TRUE(SettleTop());
    // The stack holds the menu and the round screen here; once the new lobby has settled, the
    // round screen beneath it must be gone.
    Ref<GameplayMPLobbyPopup> again = _popups->OpenGameplayMPLobby();
    ASSERT_TRUE(SettleTop());
    EXPECT_EQ(StackNow(), (Stack{"MenuView", "GameplayMPLobbyPopup"}));
}

// --- Requests ---

TEST_F(GameplayLobbyPopupTest, ThePlayerCountSlidesOutUnderTheHeader) {
    // Each seeded player has an id of its own and so counts separately. With the player of this
    // test the 56 make the 57 expected below.
    for (int i = 0; i < 56; ++i) {
        StandIn::SeedPlayer player;
        player.udid = "seeded-player-" + std::to_string(i);
        Server().Seed(player);
    }
    Ref<GameplayMPLobbyPopup> lobby = OpenOnlineLobby(80.0);
    ASSERT_TRUE(lobby);
    const std::string before = lobby->OnlineUsersText()->GetText();
    // The pill starts with its template text, so a change of text marks the reply's arrival.
    ASSERT_TRUE(RunUntil([&] { return lobby->OnlineUsersText()->GetText() != before; }));
    std::string expected = Localization::GetText("main_lyr_onlineplayer");
    // The placeholder is swapped by hand to build the expected label. If a translation lacked it,
    // find would return npos and replace would throw, failing the test.
    expected.replace(expected.find("%@"), 2, "57");
    EXPECT_EQ(expected, lobby->OnlineUsersText()->GetText());
    const auto y = [&] { return lobby->OnlineUsersRect()->AnchoredPosition().y; };
    EXPECT_FLOAT_EQ(-35.0f, y());
    // The tween first moves in the frame after the reply.
    const double start = Now();
    // Half of the 0.3 s slide: the pill must lie strictly between -35 and -95, whatever the
    // easing.
    StepUntil(start + 0.15);
    EXPECT_LT(y(), -35.0f);
    EXPECT_GT(y(), -95.0f);
    // The extra 1/64 s makes up for the late first move, so the slide has reached its end.
    StepUntil(start + 0.3 + 1.0 / 64.0);
    EXPECT_FLOAT_EQ(-95.0f, y());
    // Another half second shows that the pill stays out and does not slide again.
    Seconds(0.5);
    EXPECT_FLOAT_EQ(-95.0f, y());
    EXPECT_EQ(1, Server().RequestCount("stat.php"));
}

TEST_F(GameplayLobbyPopupTest, AFailedPlayerCountLeavesThePillHiddenWithItsTemplateText) {
    Server().AddFault(Fault("stat.php", FaultKind::Status500));
    Ref<GameplayMPLobbyPopup> lobby = OpenOnlineLobby(80.0);
    ASSERT_TRUE(lobby);
    const std::string before = lobby->OnlineUsersText()->GetText();
    // Waiting for the request alone would prove nothing, since the text is unchanged until an
    // answer is handled; the two seconds after it leave time for the failure to come through.
    ASSERT_TRUE(RunUntil([&] { return Server().RequestCount("stat.php") > 0; }));
    Seconds(2.0);
    EXPECT_EQ(before, lobby->OnlineUsersText()->GetText());
    EXPECT_FLOAT_EQ(-35.0f, lobby->OnlineUsersRect()->AnchoredPosition().y);
    // A missing player count is not worth stopping for: no overlay stays up and the lobby remains
    // open, whereas a failed round request closes it.
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(StackNow(), (Stack{"MenuView", "GameplayMPLobbyPopup"}));
}

TEST_F(GameplayLobbyPopupTest, AFailedRoundRequestLeavesToTheMenu) {
    Server().AddFault(Fault("info.php", FaultKind::Status500));
    GameConfig::SetMode(GameMode::Online);
    ServerAt(80.0);
    const double start = Now();
    Ref<GameplayMPLobbyPopup> lobby = _popups->OpenGameplayMPLobby();
    ASSERT_TRUE(lobby);
    // The overlay shows while the request is out; the lobby leaves the stack when the sender gives up.
    ASSERT_TRUE(RunUntil([&] { return OverlayShown(); }, 0.5));
    EXPECT_EQ(StackNow(), (Stack{"MenuView", "GameplayMPLobbyPopup"}));
    ASSERT_TRUE(RunUntil([&] { return StackNow() == Stack{"MenuView"}; }, 3.0));
    // The start was taken before the lobby opened, so the second covers the request and everything
    // the sender does before it gives up.
    EXPECT_NEAR(1.0, Now() - start, 0.1);
    EXPECT_FALSE(OverlayShown());
    // The lobby leaves the stack before its object is destroyed, so its end needs a wait of its
    // own.
    ASSERT_TRUE(RunUntil([&] { return !lobby; }, 1.0));
    EXPECT_FALSE(GameConfig::Data()) << "no round was set";
}

TEST_F(GameplayLobbyPopupTest, AReplyAfterTheLobbyIsGoneLeavesASoloRoundAlone) {
    Server().AddFault(Fault("info.php", FaultKind::Hold));
    GameConfig::SetMode(GameMode::Online);
    ServerAt(80.0);
    Ref<GameplayMPLobbyPopup> lobby = _popups->OpenGameplayMPLobby();
    ASSERT_TRUE(lobby);
    // Closing before the request is out would leave no late reply to test.
    ASSERT_TRUE(RunUntil([&] { return HeldCount() == 1; }));
    Press(*lobby, "CloseButton");
    // Off the stack is not enough: the lobby object itself must be gone when the reply comes.
    ASSERT_TRUE(RunUntil([&] { return StackNow() == Stack{"MenuView"} && !lobby; }));

    Ref<GameplaySPLobbyPopup> solo = OpenSoloLobby();
    ASSERT_TRUE(solo);
    Press(*solo, "TimerButton1");
    Press(*solo, "PlayButton");
    ASSERT_TRUE(RunUntil([&] { return StackNow() == Stack{"MenuView", "GameplayPopup"}; }));
    const std::string board = GameConfig::GetBoard();
    const std::vector<std::string> words = GameConfig::GetWords();
    // Keeping the pointer lets the later comparison notice a replaced round even if its contents
    // were the same.
    const std::shared_ptr<GameInfoData> round = GameConfig::Data();

    Server().ClearFaults();
    ReleaseHeld();
    Frames(10);
    // Shows that the late reply was let go, so the unchanged round is not just a reply still being
    // held.
    EXPECT_EQ(0, HeldCount());
    EXPECT_EQ(round, GameConfig::Data());
    EXPECT_EQ(board, GameConfig::GetBoard());
    EXPECT_EQ(words, GameConfig::GetWords());
    // The solo round began at 150 s; 140 leaves room for the ticks since then and is far from the
    // 80 s the online reply could have brought.
    EXPECT_GT(GameConfig::GetTimeRemaining(), 140);
    EXPECT_EQ(StackNow(), (Stack{"MenuView", "GameplayPopup"}));
}

// --- Solo lobby ---

TEST_F(GameplayLobbyPopupTest, TheSoloTimerSegmentsFollowTheChosenLimitAndStayEnabled) {
    struct Case {
        GameTimer timer;
        int index;
        const char* sprite;
    };
    const Case cases[] = {{GameTimer::Extended, 1, "ui/timer_150"},
                          {GameTimer::Regular, 0, "ui/timer_90"},
                          {GameTimer::Infinite, 2, "ui/timer_inf"}};
    for (const Case& row : cases) {
        SCOPED_TRACE(System::Enum::ToString(row.timer));
        // TimerIndex gives the segment for a limit, so the row's index serves for the texts, the
        // sprites and the button names alike.
        EXPECT_EQ(row.index, GameplaySPLobbyPopup::TimerIndex(row.timer));
        // Chosen before the lobby opens, and by its segment.
        GameConfig::SetMode(GameMode::Solo);
        // Comes after the change to solo mode, because a choice made while online does not change
        // the timer.
        GameConfig::SetTime(row.timer);
        Ref<GameplaySPLobbyPopup> lobby = OpenSoloLobby();
        ASSERT_TRUE(lobby);
        // Takes the expected index and compares every segment with it, so it can run after each
        // press. An ASSERT inside leaves the lambda, not the test.
        const auto expectChosen = [&](int chosen) {
            for (int i = 0; i < GameplaySPLobbyPopup::TIMER_COUNT; ++i) {
                EXPECT_EQ(i == chosen ? Engine::Color::White() : Engine::Color::Black(),
                          lobby->GameTimerTexts()[i]->Color())
                    << i;
                EXPECT_TRUE(lobby->GameTimerButtons()[i]->Interactable()) << i;
            }
            ASSERT_TRUE(lobby->GameTimerImage()->GetSprite());
            EXPECT_EQ(lobby->GameTimerSprites()[chosen], lobby->GameTimerImage()->GetSprite());
        };
        expectChosen(row.index);
        // Moves to another segment first, so that pressing the row's own is a real change; from 2
        // the remainder wraps to (2 + 1) % 3 = 0.
        const int other = (row.index + 1) % GameplaySPLobbyPopup::TIMER_COUNT;
        Press(*lobby, "TimerButton" + std::to_string(other));
        expectChosen(other);
        Press(*lobby, "TimerButton" + std::to_string(row.index));
        expectChosen(row.index);
        EXPECT_EQ(row.timer, GameConfig::Timer());
        EXPECT_EQ(row.sprite, lobby->GameTimerImage()->GetSprite()->Name());
        EXPECT_EQ((std::vector<std::string>{"1:30", "2:30", "\xE2\x88\x9E"}),
                  (std::vector<std::string>{lobby->GameTimerTexts()[0]->GetText(),
                                            lobby->GameTimerTexts()[1]->GetText(),
                                            lobby->GameTimerTexts()[2]->GetText()}));
        _popups->CloseAllExcept<MenuView>();
        ASSERT_TRUE(RunUntil([&] { return StackNow() == Stack{"MenuView"}; }));
    }
}

TEST_F(GameplayLobbyPopupTest, WhileOnlineTheTimerStaysButTheLabelsFollow) {
    GameConfig::SetMode(GameMode::Online);
    Ref<GameplaySPLobbyPopup> lobby = _popups->OpenGameplaySPLobby();
    ASSERT_TRUE(lobby);
    // Segment 2 stands for the infinite limit, so the timer would read Infinite if the press had
    // gone through; just the labels move from the first segment to the third.
    Press(*lobby, "TimerButton2");
    EXPECT_EQ(GameTimer::Regular, GameConfig::Timer());
    EXPECT_EQ(Engine::Color::White(), lobby->GameTimerTexts()[2]->Color());
    EXPECT_EQ(Engine::Color::Black(), lobby->GameTimerTexts()[0]->Color());
}

TEST_F(GameplayLobbyPopupTest, SoloPlayDrawsARandomBoardOfTheLanguageAndStartsTheRoundAtItsLimit) {
    const std::shared_ptr<LanguageInfo> english =
        LanguageInfoBank::Instance()->GetLanguageInfo(Language::English);
    ASSERT_TRUE(english);
    // Drawing once from a known seed gives the level to expect; the lobby must draw the same one
    // from the same seed.
    Engine::Random::Seed(777);
    const std::shared_ptr<GameInfoData> expected = english->GetRandomLevel();
    ASSERT_TRUE(expected);

    GameConfig::SetMode(GameMode::Solo);
    Ref<GameplaySPLobbyPopup> lobby = OpenSoloLobby();
    ASSERT_TRUE(lobby);
    Press(*lobby, "TimerButton1");
    // Seeded again right before play, as anything that drew a random number since would shift the
    // lobby's draw.
    Engine::Random::Seed(777);
    Press(*lobby, "PlayButton");
    EXPECT_EQ(expected->board, GameConfig::GetBoard());
    EXPECT_EQ(expected->gameID, GameConfig::GetGameID());
    EXPECT_EQ(150, GameConfig::GetTimeRemaining());
    // The round screen slides in over the lobby, then removes it.
    ASSERT_TRUE(RunUntil([&] { return Count("GameplayPopup") == 1; }, 0.2));
    EXPECT_EQ(StackNow(), (Stack{"MenuView", "GameplaySPLobbyPopup", "GameplayPopup"}));
    ASSERT_TRUE(SettleTop());
    EXPECT_EQ(StackNow(), (Stack{"MenuView", "GameplayPopup"}));
    EXPECT_FALSE(lobby);
}

// --- Assets and layout ---

TEST_F(GameplayLobbyPopupTest, TextsFitTheirRectsInEveryLanguage) {
    const std::vector<Localization::Language> languages = Localization::GetAvailableLanguages();
    ASSERT_EQ(14u, languages.size());
    // A row of wide letters is a hard case for the introduction's nick, whatever the language.
    PlayerPrefsManager::SetNick("WWWWWWWWWWWWWWWW");
    for (const Localization::Language language : languages) {
        const std::string name = System::Enum::ToString(language);
        SCOPED_TRACE(name);
        Localization::SetLanguage(language);
        const bool english = language == Localization::Language::English;
        // 80 s gives the joining lobby and 20 s the waiting one; their header and countdown texts
        // differ, so both have to fit.
        for (double secondsLeft : {80.0, 20.0}) {
            Ref<GameplayMPLobbyPopup> online = OpenOnlineLobby(secondsLeft);
            ASSERT_TRUE(online);
            ASSERT_TRUE(RunUntil([&] { return !online->OnlineUsersText()->GetText().empty(); }));
            // Lets the 0.3 s slide of the player count finish before the texts are measured.
            Seconds(0.5);
            // The lower bound keeps the check from passing because it found too few texts to
            // measure.
            EXPECT_GE(ExpectTextsFit(*online, name + ", online lobby", english), 8);
            _popups->CloseAllExcept<MenuView>();
            ASSERT_TRUE(RunUntil([&] { return StackNow() == Stack{"MenuView"}; }));
        }
        Ref<GameplaySPLobbyPopup> solo = OpenSoloLobby();
        ASSERT_TRUE(solo);
        EXPECT_GE(ExpectTextsFit(*solo, name + ", solo lobby", english), 9);
        // Opened over the solo lobby; the clean-up below removes both before the next language is
        // set.
        Ref<GameplayIntroPopup> intro = _popups->OpenGameplayIntro();
        ASSERT_TRUE(SettleTop());
        EXPECT_GE(ExpectTextsFit(*intro, name + ", introduction", english), 5);
        _popups->CloseAllExcept<MenuView>();
        ASSERT_TRUE(RunUntil([&] { return StackNow() == Stack{"MenuView"}; }));
    }
}

}  // namespace
