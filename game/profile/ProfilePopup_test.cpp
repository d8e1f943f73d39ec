#include "game/profile/ProfilePopup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/SpriteRef.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/SlicedFilledImage.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/InputField.h"
#include "framework/Button.h"
#include "game/profile/testing/ProfileFixture.h"
#include "runtime/Format.h"

namespace {

using Engine::Ref;

// A player's stored profile as the own view reads it.
void StoreOwnProfile() {
    PlayerPrefsManager::SetRating("1234.5");
    PlayerPrefsManager::SetNick("OWN");
    PlayerPrefsManager::SetLevel(4);
    // The level runs from 200 to 400 XP, so 250 XP fills (250 - 200) / (400 - 200) = 0.25 of the
    // bar.
    PlayerPrefsManager::SetXPNextLevel(400);
    PlayerPrefsManager::SetXPCurrentLevel(200);
    PlayerPrefsManager::SetXP(250);
    // The screen shows the items at positions 3, 5, 6, 8, 9 and 11, counted from zero. They hold 7
    // to 12 here and the others hold 0, so a read from a wrong position or in a wrong order
    // changes the expected texts.
    PlayerPrefsManager::SetStats("0|0|0|7|0|8|9|0|10|11|0|12");
    PlayerPrefsManager::SetTotalScore(GameType::Classic, 100);
    PlayerPrefsManager::SetTotalScore(GameType::Rationalist, 200);
    PlayerPrefsManager::SetTotalScore(GameType::Idealist, 300);
}

// Pairs of first places and top tens, type by type: 7 and 8 at the front of a result belong to
// type 0.
std::vector<std::string> Places(const ProfilePopup& popup) {
    std::vector<std::string> texts;
    for (int type = 0; type < 3; ++type) {
        texts.push_back(popup.FirstText(type)->GetText());
        texts.push_back(popup.Top10Text(type)->GetText());
    }
    return texts;
}

std::vector<std::string> Points(const ProfilePopup& popup) {
    return {popup.PointText(0)->GetText(), popup.PointText(1)->GetText(), popup.PointText(2)->GetText()};
}

class ProfilePopupTest : public ProfileServerFixture {
protected:
    // Avatars "0" to "9" in that order.
    static void AddTenAvatars() {
        static const Engine::Template<AvatarController> ten(
            "TenAvatars", [](Engine::GameObject& root) -> Ref<AvatarController> {
                Ref<AvatarController> controller = root.AddComponent<AvatarController>();
                // The controller keeps its list read-only; the builder fills it before Awake, as the
                // shipped template does.
                auto& avatars = const_cast<StrSpriteDict&>(controller->Avatars());
                // The ids go in by rising number so that an avatar's index equals its id, which
                // the arrow test relies on. One sprite serves all ten because that test compares
                // ids and indexes, not pictures.
                for (int id = 0; id < 10; ++id)
                    avatars.Add(std::to_string(id), Engine::SpriteRef("avatars/1"));
                return controller;
            });
        Engine::Instantiate(ten, nullptr);
    }

    // Over the base screen, which a test opens once.
    Ref<ProfilePopup> OpenOwn() {
        Ref<ProfilePopup> popup = _popups->OpenProfile(std::nullopt);
        Settle();
        return popup;
    }
    // Settling after the close gives the slide and a setAvatar request time to finish before a
    // test counts requests.
    void CloseTop() {
        _popups->CloseLast();
        Settle();
    }
};

// Id 42 is not in the list, so its index is -1. A step right gives -1 + 1 = 0, while a step left
// gives -2, which wraps to 8 in a list of ten. At the ends, 9 + 1 wraps to 0 and 0 - 1 wraps to 9.
TEST_F(ProfilePopupTest, TheArrowsStepThroughTheAvatarsAndWrapAtBothEnds) {
    const struct {
        const char* stored;
        bool right;
        const char* shown;
        int index;
    } cases[] = {
        {"3", false, "2", 2}, {"3", true, "4", 4},  {"0", false, "9", 9},
        {"9", true, "0", 0},  {"42", true, "0", 0}, {"42", false, "8", 8},
    };
    AddTenAvatars();
    OpenBase();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + (c.right ? " right" : " left"));
        // Must come before the opening, because the screen keeps the avatar it opened with as
        // FirstAvatar and goes by it when it closes.
        PlayerPrefsManager::SetAvatarId(c.stored);
        Ref<ProfilePopup> popup = OpenOwn();
        EXPECT_EQ(popup->FirstAvatar(), c.stored);
        EXPECT_EQ(popup->SelectedAvatar(), std::string(c.stored) == "42" ? -1 : std::stoi(c.stored));
        (c.right ? popup->AvatarMoveRight() : popup->AvatarMoveLeft())->Press();
        EXPECT_EQ(popup->SelectedAvatar(), c.index);
        EXPECT_EQ(PlayerPrefsManager::GetAvatarId(), c.shown) << "stored at once";
        // Back where it was, so the close sends nothing.
        PlayerPrefsManager::SetAvatarId(c.stored);
        _popups->CloseLast();
        Settle();
    }
}

TEST_F(ProfilePopupTest, ClosingSendsTheAvatarOnlyWhenItChangedAndAFailureRestoresTheFirstOne) {
    AddShippedAvatars();
    PlayerPrefsManager::SetAvatarId("3");
    OpenBase();
    OpenOwn();
    CloseTop();
    EXPECT_EQ(Server().RequestCount("setAvatar.php"), 0);

    Ref<ProfilePopup> popup = OpenOwn();
    // From 3 the presses lead to 4, 5 and back to 4. Each step is stored, but only the avatar left
    // at the close is sent, so three steps cost one request.
    popup->AvatarMoveRight()->Press();
    popup->AvatarMoveRight()->Press();
    popup->AvatarMoveLeft()->Press();
    EXPECT_EQ(popup->Avatar()->GetSprite(), AvatarController::Instance()->GetAvatarSprite("4"));
    CloseTop();
    EXPECT_EQ(Server().RequestCount("setAvatar.php"), 1);
    EXPECT_EQ(LastQuery("setAvatar.php")["avatar"], "4");
    EXPECT_FALSE(OverlayShown());
    ASSERT_EQ(Events("avatar_changed").size(), 1u);
    EXPECT_EQ(Parameters(Events("avatar_changed")[0]),
              (std::vector<std::string>{"old: \"3\"", "new: \"4\""}));
    EXPECT_EQ(PlayerPrefsManager::GetAvatarId(), "4");

    // Added after the successful change, so only the third close meets the error. That opening
    // began at 4, so the stored 5 goes back to 4 and no second event is recorded.
    Server().AddFault({"setAvatar.php", StandIn::FaultKind::Status500, 0, std::nullopt});
    popup = OpenOwn();
    popup->AvatarMoveRight()->Press();
    EXPECT_EQ(PlayerPrefsManager::GetAvatarId(), "5");
    CloseTop();
    EXPECT_EQ(Server().RequestCount("setAvatar.php"), 2);
    EXPECT_EQ(PlayerPrefsManager::GetAvatarId(), "4") << "the avatar the screen opened with";
    EXPECT_EQ(Events("avatar_changed").size(), 1u);
    EXPECT_EQ(_popups->PopupStack().size(), 1u) << "a failed avatar closes nothing more";
}

TEST_F(ProfilePopupTest, TheNicknameIsSentAsTypedAndStoredInUpperCaseOrTheFieldComesBack) {
    const struct {
        const char* name;
        bool taken;
        bool serverError;
        bool accepted;
    } cases[] = {
        {"accepted", false, false, true},
        {"taken", true, false, false},
        {"server error", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once, and each case replaces that fixture with
        // a new one. Without this, the seeded player, the fault and the recorded events of one
        // case would reach the next, and the expected event counts of 1, 0 and 0 would not hold.
        // The framework's own TearDown ends the last case.
        TearDown();
        SetUp();
        PlayerPrefsManager::SetNick("OLDNICK");
        // Another player in the same language already holds the typed name, so the server turns
        // the change down.
        if (c.taken) Server().Seed(StandIn::SeedPlayer{"en", "someone-else", "alice", 0, 1000, 0});
        if (c.serverError)
            Server().AddFault({"udidsave.php", StandIn::FaultKind::Status500, 0, std::nullopt});
        OpenBase();
        Ref<ProfilePopup> popup = OpenOwn();
        Ref<Engine::InputField> field = popup->UsernameInputField();
        EXPECT_EQ(field->GetText(), "OLDNICK");
        EXPECT_EQ(field->CharacterLimit(), ProfilePopup::NICK_CHARACTER_LIMIT);
        field->SetText("alice");

        // The two checks after the press come before Settle, while the request is still on its
        // way: the button hides and the field locks at once, not when the answer arrives.
        popup->NickSetButton()->Press();
        EXPECT_FALSE(popup->NickSetButton()->GetGameObject().IsActiveSelf());
        EXPECT_FALSE(field->Interactable());
        Settle();

        EXPECT_EQ(LastQuery("udidsave.php")["nick"], "alice") << "sent as typed";
        EXPECT_EQ(PlayerPrefsManager::GetNick(), c.accepted ? "ALICE" : "OLDNICK");
        EXPECT_EQ(field->GetText(), c.accepted ? "ALICE" : "OLDNICK");
        // Accepted: field and button stay off until the screen opens again.
        EXPECT_EQ(field->Interactable(), !c.accepted);
        EXPECT_EQ(popup->NickSetButton()->GetGameObject().IsActiveSelf(), !c.accepted);
        const std::vector<Event> changed = Events("nick_changed");
        ASSERT_EQ(changed.size(), c.accepted ? 1u : 0u);
        if (c.accepted) {
            EXPECT_EQ(Parameters(changed[0]),
                      (std::vector<std::string>{"old: \"OLDNICK\"", "new: \"ALICE\""}));
        }
    }
}

// UpdateNeeded is false after SetUp, so the whole view comes from PlayerPrefsManager and no
// profile request goes out.
TEST_F(ProfilePopupTest, TheOwnViewShowsTheStoredPlayer) {
    AddShippedAvatars();
    StoreOwnProfile();
    PlayerPrefsManager::SetAvatarId("6");
    OpenBase();
    Ref<ProfilePopup> popup = OpenOwn();

    EXPECT_EQ(popup->RatingText()->GetText(), "1234.5");
    EXPECT_EQ(popup->UsernameInputField()->GetText(), "OWN");
    EXPECT_EQ(popup->LevelText()->GetText(), "4");
    EXPECT_EQ(popup->PercentageText()->GetText(), System::Format("{0:P1}", 0.25f));
    EXPECT_FLOAT_EQ(popup->Fill()->FillAmount(), 0.25f);
    EXPECT_EQ(Places(*popup), (std::vector<std::string>{"7", "8", "9", "10", "11", "12"}));
    EXPECT_EQ(Points(*popup), (std::vector<std::string>{"100", "200", "300"}));
    EXPECT_EQ(popup->Avatar()->GetSprite(), AvatarController::Instance()->GetAvatarSprite("6"));
    EXPECT_TRUE(popup->UsernameInputField()->Interactable());
    EXPECT_TRUE(popup->NickSetButton()->GetGameObject().IsActiveSelf());
    EXPECT_TRUE(popup->AvatarNavigation()->IsActiveSelf());
    EXPECT_FALSE(popup->FriendButton()->GetGameObject().IsActiveSelf());
    EXPECT_EQ(Server().RequestCount("getProfile.php"), 0) << "nothing changed since the last sync";

    popup->CloseButton()->Press();
    Settle();
    EXPECT_FALSE(_popups->IsOpen<ProfilePopup>());
}

TEST_F(ProfilePopupTest, AfterASubmittedRoundTheOwnProfileIsFetchedAgainUnderTheOverlay) {
    StoreOwnProfile();
    Server().Seed(StandIn::SeedPlayer{"en", PlayerPrefsManager::GetUserId(), "FRESH", 0, 1500, 0});
    // Holding the answer keeps the request open until ReleaseHeld, so the test can look at the
    // stored view and the overlay in between.
    Server().AddFault({"getProfile.php", StandIn::FaultKind::Hold, 0, 1});
    ProfilePopup::UpdateNeeded = true;
    OpenBase();
    Ref<ProfilePopup> popup = _popups->OpenProfile(std::nullopt);
    ASSERT_TRUE(StepUntilDone([&] { return HeldCount() == 1; }));
    EXPECT_TRUE(StepUntilDone([&] { return OverlayShown(); }, 64));
    EXPECT_EQ(popup->RatingText()->GetText(), "1234.5") << "the stored view until the answer comes";

    ReleaseHeld();
    Settle();
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(PlayerPrefsManager::GetNick(), "FRESH");
    EXPECT_NE(PlayerPrefsManager::GetRating(), "1234.5");
    // The new rating is not spelled out: it must differ from the old one and match what is now
    // stored.
    EXPECT_EQ(popup->RatingText()->GetText(), PlayerPrefsManager::GetRating());
    EXPECT_EQ(popup->UsernameInputField()->GetText(), "FRESH");
    EXPECT_EQ(Points(*popup), (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_TRUE(ProfilePopup::UpdateNeeded) << "the flag stays set";
}

class ProfilePopupOtherTest : public ProfileLoopbackFixture {
protected:
    // Puts the JSON together by hand and inserts v2stats unescaped, so it must hold no quotes or
    // backslashes. The XP values fill (150 - 100) / (200 - 100) = 0.5 of the bar, and the tags in
    // the nick serve the rich text check.
    static std::string Answer(const std::string& v2stats, int avatar) {
        return R"({"nick": "<i>BOB</i>", "xp": 150, "level": 3, "rating": "1111.11", "avatar": )" +
               std::to_string(avatar) + R"(, "xpofnextlevel": 200, "xpofcurrentlevel": 100,
                  "scoreType1": 10, "scoreType2": 20, "scoreType3": 30, "v2stats": ")" +
               v2stats + "\"}";
    }
    // The scripted answer must be set before this call, since the fetch runs while the screen
    // settles here.
    Ref<ProfilePopup> OpenOther(const std::string& id) {
        OpenBase();
        Ref<ProfilePopup> popup = _popups->OpenProfile(id);
        Settle();
        return popup;
    }
};

// The empty item at position 1 of the first case is not shown, but it must still count: position 3
// stays 2 and position 5 stays 5. The string 1|2 ends before position 3, so all six places fall
// back to 0, just as empty items do.
TEST_F(ProfilePopupOtherTest, AnotherPlayersStatisticsShowWithEmptyAndMissingItemsAsZero) {
    const struct {
        const char* v2stats;
        std::vector<std::string> places;
    } cases[] = {
        {"1||4|2|0|5|1|1|0|3|0|2", {"2", "5", "1", "0", "3", "2"}},
        {"1|2", {"0", "0", "0", "0", "0", "0"}},
        {"", {"0", "0", "0", "0", "0", "0"}},
        {"0|0|0|||||||||", {"0", "0", "0", "0", "0", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v2stats);
        _server.SetAnswer({200, Answer(c.v2stats, 0), "application/json", false});
        Ref<ProfilePopup> popup = OpenOther("other-7");
        EXPECT_EQ(Places(*popup), c.places);
        EXPECT_EQ(Points(*popup), (std::vector<std::string>{"10", "20", "30"}));
        _popups->CloseLast();
        Settle();
    }
}

TEST_F(ProfilePopupOtherTest, AnotherPlayersProfileIsFetchedByIdShownReadOnlyAndToggledAsAFriend) {
    AddShippedAvatars();
    _server.SetAnswer({200, Answer("1||4|2|0|5|1|1|0|3|0|2", 0), "application/json", false});
    Ref<ProfilePopup> popup = OpenOther("other-7");

    const std::vector<std::string> targets = _server.Targets();
    ASSERT_FALSE(targets.empty());
    EXPECT_NE(targets.back().find("getProfile.php"), std::string::npos);
    EXPECT_NE(targets.back().find("udid=other-7"), std::string::npos) << targets.back();
    EXPECT_EQ(targets.back().find(kUserId), std::string::npos) << "the player's own id is not sent";

    EXPECT_EQ(popup->UsernameInputField()->GetText(), "<i>BOB</i>");
    // With rich text off, the tags in the nick appear as plain characters and cannot style the
    // field.
    EXPECT_FALSE(popup->UsernameInputField()->TextComponent()->SupportRichText());
    EXPECT_FALSE(popup->UsernameInputField()->Interactable());
    EXPECT_EQ(popup->RatingText()->GetText(), "1111.11");
    EXPECT_EQ(popup->LevelText()->GetText(), "3");
    EXPECT_EQ(popup->PercentageText()->GetText(), System::Format("{0:P1}", 0.5f));
    EXPECT_EQ(popup->Avatar()->GetSprite(), AvatarController::Instance()->GetAvatarSprite("1"))
        << "avatar 0 shows the first avatar";
    EXPECT_FALSE(popup->NickSetButton()->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(popup->AvatarNavigation()->IsActiveSelf());
    EXPECT_FALSE(popup->AvatarNavigationBG()->IsActiveSelf());
    ASSERT_TRUE(popup->FriendButton()->GetGameObject().IsActiveSelf());

    EXPECT_EQ(popup->FriendImage()->GetSprite(), popup->NoFriendSprite());
    // The friend list and the heart change with the press itself; no frame runs before the checks.
    popup->FriendButton()->Press();
    EXPECT_TRUE(FriendsManager::Instance()->IsFriend("other-7"));
    EXPECT_EQ(popup->FriendImage()->GetSprite(), popup->FriendSprite());
    popup->FriendButton()->Press();
    EXPECT_FALSE(FriendsManager::Instance()->IsFriend("other-7"));
    EXPECT_EQ(popup->FriendImage()->GetSprite(), popup->NoFriendSprite());

    // A friend's profile opens with the filled heart; another avatar shows its own sprite.
    FriendsManager::Instance()->AddFriend("other-8");
    _server.SetAnswer({200, Answer("", 7), "application/json", false});
    popup = OpenOther("other-8");
    EXPECT_EQ(popup->FriendImage()->GetSprite(), popup->FriendSprite());
    // Avatar 7 maps straight to id 7, unlike 0 above, which has no avatar of its own and falls
    // back to id 1.
    EXPECT_EQ(popup->Avatar()->GetSprite(), AvatarController::Instance()->GetAvatarSprite("7"));
    // Closing another player's profile sends no avatar.
    const std::size_t sent = _server.Targets().size();
    // The count was taken after the fetch, so a request caused by the close would raise it.
    _popups->CloseLast();
    Settle();
    EXPECT_EQ(_server.Targets().size(), sent);
}

TEST_F(ProfilePopupOtherTest, AFailedFetchOfAnotherPlayerClosesTheScreen) {
    _server.SetAnswer({500, "oops", "text/plain", false});
    OpenOther("other-7");
    // OpenOther has already settled once for the failed fetch; this second round leaves the screen
    // time to close by itself. The one popup left on the stack is the base screen.
    Settle();
    EXPECT_FALSE(_popups->IsOpen<ProfilePopup>());
    EXPECT_EQ(_popups->PopupStack().size(), 1u);
}

}  // namespace
