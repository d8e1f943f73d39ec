/*
 * Runs the bar against a simulated game server and checks the old player's lookup, the profile
 * fetch, the slides, the card's contents and the reactions to network changes. Tests usually take
 * a bar from QuietBar, whose first frame has passed without a fetch, then trigger one action and
 * step until the server and the tweens are done. Faults added to the server hold or fail an
 * answer, which makes the order of overlapping requests certain. Table tests rebuild the fixture
 * for each case, so counters and stored preferences do not carry over.
 */
#include "game/profile/ProfileGlass.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/PlayerPrefs.h"
#include "engine/Sprite.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/SlicedFilledImage.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/player/UserDataFixer.h"
#include "game/profile/testing/ProfileFixture.h"
#include "runtime/Sha256.h"
#include "sdk/analytics/EventParam.h"
#include "sdk/core/ConnectionListener.h"
#include "sdks/android/SimulatedDevice.h"
#include "sdks/android/SimulatedDeviceScope.h"

namespace {

using Engine::Ref;
using Zorv::Ostrel::Core::ConnectionListener;
using Zorv::Ostrel::GameData::EventParam;

constexpr const char* kOldId = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// Repeats some inherited members as public because the case tables use plain function pointers:
// their lambdas capture nothing and reach the fixture from outside through a parameter.
class ProfileGlassTest : public ProfileServerFixture {
public:
    // For the case tables' arrangements.
    using GameServerFixture::HeldCount;
    using GameServerFixture::Server;
    using ProfileServerFixture::StepUntilDone;
    using RequestFixture::_popups;

protected:
    // Gives a fresh server, store and popup controller within one test. References to a bar taken
    // before it must not be used afterwards.
    void Restart() {
        TearDown();
        SetUp();
    }

    // A bar whose first frame has passed without fetching (the network was down for it), so a test
    // starts every fetch itself.
    Ref<ProfileGlass> QuietBar() {
        // Only the flag changes here, without a notice to the listeners, so setting it back to
        // true below starts no sync. The step in between uses up the bar's first pause notice.
        ConnectionListener::SetReachableForTests(false);
        Ref<ProfileGlass> bar = AddBar();
        Step();
        ConnectionListener::SetReachableForTests(true);
        return bar;
    }

    float CardY(const ProfileGlass& bar) const { return bar.GlassRect()->AnchoredPosition().y; }
    bool CardShown(const ProfileGlass& bar) const { return bar.GlassRect()->GetGameObject().IsActiveSelf(); }

    // Counts per language, because a total could not tell a fetch for the old language from one
    // for the new.
    int ProfileRequests(const std::string& language) {
        int count = 0;
        for (const auto& arrival : Server().Arrivals())
            if (arrival.operation == "getProfile.php" && arrival.language == language) ++count;
        return count;
    }

    // Goes the way a real change does, through Init and the listeners, where SetReachableForTests
    // only alters what Reachable answers. It leaves an override in Application, which a test has
    // to clear again with nullopt.
    static void SetNetwork(bool reachable) {
        Engine::Application::SetInternetReachability(reachable ? Engine::NetworkReachability::ViaLocalNetwork
                                                               : Engine::NetworkReachability::NotReachable);
        // Init reads the network and tells every listener at once.
        ConnectionListener::Init();
    }
};

TEST_F(ProfileGlassTest, TheSyncLooksUpTheOldPlayerOncePerLanguageThenFetchesTheProfile) {
    // The last five flags are the expected outcome. With an unknown player, for example, the
    // lookup runs once, no id is adopted, yet the language is fixed and the profile fetched; with
    // a failed lookup neither of these two happens and the language selection opens.
    const struct {
        const char* name;
        bool device;           // the simulated Android device, where the old app left its preferences
        const char* oldNick;   // what the old app stored, or none
        bool serverKnowsNick;  // the lookup finds the old player
        bool lookupFails;      // the lookup answers 500
        bool lookedUp;
        bool idAdopted;
        bool fixed;
        bool profileFetched;
        bool selectionOpened;
    } cases[] = {
        {"no old nickname", true, nullptr, false, false, false, false, true, true, false},
        {"old player found", true, "ALI", true, false, true, true, true, true, false},
        {"old player unknown", true, "ALI", false, false, true, false, true, true, false},
        {"lookup fails", true, "ALI", true, true, true, false, false, false, true},
        {"desktop", false, "ALI", true, false, false, false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        std::optional<Sdks::Android::SimulatedDeviceScope> device;
        device.emplace();
        Sdks::Android::SimulatedDevice::SeedPreference("DARARARIRADE", "nick", c.oldNick ? c.oldNick : "");
        // Ending the simulated device after seeding leaves the desktop case without access to the
        // old preferences, although a nickname was written.
        if (!c.device) device.reset();
        if (c.serverKnowsNick) Server().AddLegacyNickname("de", "ALI", kOldId);
        // Seeded in every case, so ALIBABA can only become the stored nickname when the bar really
        // asked with the adopted id.
        Server().Seed(StandIn::SeedPlayer{"de", kOldId, "ALIBABA", 0, 1000, 0});
        // No limit is given, so the lookup keeps failing through its retry until ClearFaults
        // below.
        if (c.lookupFails) Server().AddFault({"getudid.php", StandIn::FaultKind::Status500, 0, std::nullopt});
        PlayerPrefsManager::SetLanguage(Language::German);
        Ref<ProfileGlass> bar = QuietBar();

        ProfileGlass::Load();
        Settle();

        // The count stays 1 after a good answer, known player or not: the bar asks once and goes
        // on.
        EXPECT_EQ(Server().RequestCount("getudid.php"), c.lookedUp ? 1 : 0);
        EXPECT_EQ(Events("user_migration_attempt").size(), c.lookedUp ? 1u : 0u);
        if (c.lookedUp) {
            EXPECT_EQ(LastQuery("getudid.php")["nick"], "ALI");
            EXPECT_EQ(Parameters(Events("user_migration_attempt")[0]),
                      (std::vector<std::string>{"language: \"German\"", "nick: \"ALI\""}));
            EXPECT_FALSE(PlayerPrefsManager::IsFirstGame())
                << "a found nickname counts as a played first game";
        }
        EXPECT_EQ(UserDataFixer::IsFixed(Language::German), c.fixed);
        // Reads the preference directly, so the check does not depend on the getter that the sync
        // itself uses.
        EXPECT_EQ(Engine::PlayerPrefs::GetString("2023_nudid_DE") == kOldId, c.idAdopted);
        EXPECT_EQ(ProfileRequests("de"), c.profileFetched ? 1 : 0);
        EXPECT_EQ(bar->IsSynced(), c.profileFetched);
        // Holds in the failed case too: the failure handler has to lower the flag, or no later
        // resume could sync.
        EXPECT_FALSE(bar->IsSyncing());
        // The profile came for the old player's id: the stored nickname is that player's.
        EXPECT_EQ(PlayerPrefsManager::GetNick() == "ALIBABA", c.idAdopted);
        EXPECT_EQ(_popups->IsOpen<LanguageSelectionPopup>(), c.selectionOpened);
        const std::vector<Event> results = Events("user_migration_result");
        // Only an answered lookup reports a result; a failed one leaves the attempt event alone.
        ASSERT_EQ(results.size(), c.lookedUp && !c.lookupFails ? 1u : 0u);
        if (!results.empty()) {
            // Mirrors the digest the bar sends: 16 digits for an adopted id, an empty string when
            // the player is unknown.
            const std::string digest = c.idAdopted ? System::Sha256::HexDigest(kOldId).substr(0, 16) : "";
            EXPECT_EQ(Parameters(results[0]),
                      (std::vector<std::string>{"language: \"German\"",
                                                EventParam("status", c.idAdopted).ToString(),
                                                EventParam("udid", digest).ToString(), "nick: \"ALI\""}));
            for (const auto& parameter : results[0].parameters)
                EXPECT_EQ(parameter.ValueJson().find(kOldId), std::string::npos)
                    << "the id never leaves in the clear";
        }

        // A fixed language never looks again; an unfixed one does at the next Load.
        Server().ClearFaults();
        ProfileGlass::Load();
        Settle();
        // The second Load makes it 2 only after the failed lookup; the fixed cases stay at 1, or
        // at 0 where there was no nickname to look up.
        EXPECT_EQ(Server().RequestCount("getudid.php"), c.lookedUp ? (c.fixed ? 1 : 2) : 0);
    }
}

// The sender drops an answer that comes after a language change, so the old language stays unfixed and
// is looked up again when it is chosen again.
TEST_F(ProfileGlassTest, ALanguageChangeDuringTheLookupFetchesNoProfileForTheOldLanguage) {
    Sdks::Android::SimulatedDeviceScope device;
    Sdks::Android::SimulatedDevice::SeedPreference("DARARARIRADE", "nick", "ALI");
    Server().AddLegacyNickname("de", "ALI", kOldId);
    // The answer is held back, which leaves time to change the language while the lookup is still
    // running.
    Server().AddFault({"getudid.php", StandIn::FaultKind::Hold, 0, std::nullopt});
    PlayerPrefsManager::SetLanguage(Language::German);
    Ref<ProfileGlass> bar = QuietBar();

    ProfileGlass::Load();
    ASSERT_TRUE(StepUntilDone([&] { return HeldCount() == 1; }));
    EXPECT_TRUE(StepUntilDone([&] { return OverlayShown(); }, 64)) << "the lookup shows the overlay";
    EXPECT_TRUE(bar->IsSyncing());
    // A resume while the lookup runs starts no second one.
    bar->TryUpdate();
    // Still the one explicit Load: TryUpdate saw the running flag that the lookup raises.
    EXPECT_EQ(ProfileGlass::LoadCalls(), 1);

    // The order matters: English is loaded while the German answer is still held, so that answer
    // arrives last and could do harm if it were acted on.
    PlayerPrefsManager::SetLanguage(Language::English);
    ProfileGlass::Load();
    ReleaseHeld();
    Settle();

    EXPECT_NE(Engine::PlayerPrefs::GetString("2023_nudid_DE"), kOldId);
    EXPECT_FALSE(UserDataFixer::IsFixed(Language::German));
    EXPECT_TRUE(Events("user_migration_result").empty());
    EXPECT_FALSE(OverlayShown());
    // One request in all, for English. A German one would mean the late answer had gone on to
    // RequestProfile.
    EXPECT_EQ(ProfileRequests("de"), 0);
    EXPECT_EQ(ProfileRequests("en"), 1);
    EXPECT_TRUE(bar->IsSynced());
    EXPECT_FALSE(bar->IsSyncing());
}

TEST_F(ProfileGlassTest, TheBarsProfileFetchHasNoOverlayAndKeepsTryingAndOnlyTheLatestOneActs) {
    // The limit of 1 holds only the first fetch; the one sent after the language change gets its
    // answer at once.
    Server().AddFault({"getProfile.php", StandIn::FaultKind::Hold, 0, 1});
    Ref<ProfileGlass> bar = QuietBar();
    // Opened before anything is synced, so the card can only appear through the success handler.
    bar->Open();
    ProfileGlass::Load();
    ASSERT_TRUE(StepUntilDone([&] { return HeldCount() == 1; }));
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(bar->IsSyncing());

    // A language change drops the running fetch: the new one's answer decides, and the bar syncs.
    PlayerPrefsManager::SetLanguage(Language::German);
    ProfileGlass::Load();
    EXPECT_TRUE(bar->IsSyncing());
    ASSERT_TRUE(StepUntilDone([&] { return bar->IsSynced(); }));
    EXPECT_FALSE(bar->IsSyncing());
    // Now the first fetch's answer comes free, after the newer one has finished; the bar must stay
    // synced and shown.
    ReleaseHeld();
    Settle();
    EXPECT_TRUE(bar->IsSynced());
    EXPECT_TRUE(CardShown(*bar));
    EXPECT_NEAR(CardY(*bar), ProfileGlass::SHOWN_Y, 0.01f);

    // A server that fails is asked again rather than given up on.
    Restart();
    // Two failures and then a good answer make the three requests expected below.
    Server().AddFault({"getProfile.php", StandIn::FaultKind::Status500, 0, 2});
    Ref<ProfileGlass> retried = QuietBar();
    ProfileGlass::Load();
    // The wide limit of 3840 steps leaves room for the repeated tries.
    ASSERT_TRUE(StepUntilDone([&] { return retried->IsSynced(); }, 64 * 60));
    EXPECT_EQ(Server().RequestCount("getProfile.php"), 3);
    EXPECT_FALSE(retried->IsSyncing());
}

TEST_F(ProfileGlassTest,
       TryUpdateLoadsOnlyWhenNothingRunsNothingIsSyncedTheNetworkAnswersAndNoSelectionIsOpen) {
    // Each case after the first breaks exactly one condition of TryUpdate, so a guard that was
    // dropped shows up under its own name.
    const struct {
        const char* name;
        void (*arrange)(ProfileGlassTest&, ProfileGlass&);
        bool loads;
    } cases[] = {
        {"all clear", [](ProfileGlassTest&, ProfileGlass&) {}, true},
        {"a fetch runs",
         [](ProfileGlassTest& t, ProfileGlass& bar) {
             t.Server().AddFault({"getProfile.php", StandIn::FaultKind::Hold, 0, std::nullopt});
             bar.RequestProfile();
             t.StepUntilDone([&] { return t.HeldCount() == 1; });
         },
         false},
        {"already synced", [](ProfileGlassTest&, ProfileGlass& bar) { bar.SetSyncedForTests(true); }, false},
        {"network down",
         [](ProfileGlassTest&, ProfileGlass&) { ConnectionListener::SetReachableForTests(false); }, false},
        {"language selection open",
         [](ProfileGlassTest& t, ProfileGlass&) { t._popups->OpenLanguageSelection(); }, false},
        {"no endpoint yet", [](ProfileGlassTest&, ProfileGlass&) { DataRequest::EndPoint.clear(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Taken before the arrangement, so the bar's first frame cannot load anything and blur the
        // count.
        Ref<ProfileGlass> bar = QuietBar();
        c.arrange(*this, *bar);
        // The case with a running fetch has already sent a request, so only the difference counts.
        const int requestsBefore = Server().RequestCount("getProfile.php");

        bar->TryUpdate();
        EXPECT_EQ(ProfileGlass::LoadCalls(), c.loads ? 1 : 0);
        Settle(4);
        EXPECT_EQ(Server().RequestCount("getProfile.php") - requestsBefore, c.loads ? 1 : 0);
    }
}

TEST_F(ProfileGlassTest, TheFirstFrameFetchesNothingWhileTheEndpointIsUnknown) {
    DataRequest::EndPoint.clear();
    // AddBar rather than QuietBar: the network is up in this first frame, so it cannot be what
    // keeps the bar from fetching.
    Ref<ProfileGlass> bar = AddBar();
    Settle(4);
    EXPECT_EQ(ProfileGlass::LoadCalls(), 0);
    EXPECT_FALSE(bar->IsSyncing());

    // Once the endpoint is known, a resume syncs.
    DataRequest::EndPoint = ServerEndPoint();
    // The first frame has used up the notice that is ignored, so this pause and return count as a
    // real resume.
    _host->SimulatePause(true);
    Step();
    _host->SimulatePause(false);
    ASSERT_TRUE(StepUntilDone([&] { return bar->IsSynced(); }));
    EXPECT_EQ(ProfileGlass::LoadCalls(), 1);
}

TEST_F(ProfileGlassTest, TheCardSlidesOverTheControllersCurveAndOpenWhileOpenChangesNothing) {
    Ref<ProfileGlass> bar = QuietBar();
    EXPECT_FALSE(CardShown(*bar));
    EXPECT_FLOAT_EQ(CardY(*bar), ProfileGlass::HIDDEN_Y);
    EXPECT_FALSE(bar->IsOpen());

    // Not synced: marked open, but nothing to show.
    bar->Open();
    EXPECT_TRUE(bar->IsOpen());
    EXPECT_FALSE(CardShown(*bar));
    bar->Close();

    // Stands in for a finished fetch, so the slides can be timed without a server answer in
    // between.
    bar->SetSyncedForTests(true);
    bar->Open();
    EXPECT_TRUE(CardShown(*bar));
    EXPECT_NEAR(CardY(*bar), -120.0f, 0.01f);
    // Half of the 0.45 seconds. The fixture's curve is at its middle there, so the card is halfway
    // between -120 and 0.
    _clock.Step(0.225f);
    EXPECT_NEAR(CardY(*bar), -60.0f, 0.01f);
    // A restart from -60 would have the card only at about -30 after the next half; reaching 0
    // shows the first slide ran on.
    bar->Open();
    _clock.Step(0.225f);
    EXPECT_NEAR(CardY(*bar), 0.0f, 0.01f) << "a second Open restarts nothing";

    bar->Close();
    EXPECT_FALSE(bar->IsOpen());
    _clock.Step(0.225f);
    EXPECT_NEAR(CardY(*bar), -60.0f, 0.01f);
    // Must still be active at the halfway point, or the player would see it vanish instead of
    // slide.
    EXPECT_TRUE(CardShown(*bar));
    _clock.Step(0.225f);
    EXPECT_NEAR(CardY(*bar), -120.0f, 0.01f);
    EXPECT_FALSE(CardShown(*bar)) << "the slide out ends with the card inactive";
    EXPECT_TRUE(bar->GetGameObject().IsActiveSelf()) << "the strip itself stays active";

    // Sliding in over a running slide out starts from where it is.
    bar->Open();
    _clock.Step(0.225f);
    bar->Close();
    // The slide out has 0.35 seconds left when it is cut off. The 0.45 second step that follows
    // goes past that point, so a completion that had survived would hide the card.
    _clock.Step(0.1f);
    bar->Open();
    _clock.Step(0.45f);
    EXPECT_NEAR(CardY(*bar), 0.0f, 0.01f);
    EXPECT_TRUE(CardShown(*bar)) << "the killed slide out does not hide the card";
}

TEST_F(ProfileGlassTest, TheCardShowsTheStoredPlayerEachTimeItComes) {
    AddShippedAvatars();
    Ref<ProfileGlass> bar = QuietBar();
    PlayerPrefsManager::SetLevel(7);
    // Markup in the nickname, to see that the label keeps it as plain characters.
    PlayerPrefsManager::SetNick("<b>ZED</b>");
    PlayerPrefsManager::SetXPNextLevel(200);
    PlayerPrefsManager::SetXPCurrentLevel(100);
    PlayerPrefsManager::SetXP(150);
    PlayerPrefsManager::SetAvatarId("5");
    bar->SetSyncedForTests(true);
    bar->Open();
    EXPECT_EQ(bar->LevelText()->GetText(), "7");
    EXPECT_EQ(bar->UsernameText()->GetText(), "<b>ZED</b>");
    EXPECT_FALSE(bar->UsernameText()->SupportRichText()) << "a nickname is never read as markup";
    // (150 - 100) / (200 - 100).
    EXPECT_FLOAT_EQ(bar->BarFillImage()->FillAmount(), 0.5f);
    EXPECT_EQ(bar->AvatarImage()->GetSprite(), AvatarController::Instance()->GetAvatarSprite("5"));

    // Settles first, so the card is inactive and the next Open is a complete new slide in.
    bar->Close();
    Settle();
    // Changed while the card is away: the new values can only show if the slide in reads the store
    // again.
    PlayerPrefsManager::SetLevel(8);
    PlayerPrefsManager::SetNick("ZOE");
    bar->Open();
    EXPECT_EQ(bar->LevelText()->GetText(), "8");
    EXPECT_EQ(bar->UsernameText()->GetText(), "ZOE");
}

// Covers the middle and the start of a level, the empty store, and a span of 0 with XP outside it,
// where the unguarded formula would divide -50 by 0.
TEST_F(ProfileGlassTest, LevelPercentageIsTheShareOfTheLevelsSpanAndZeroWhenTheSpanIsEmpty) {
    const struct {
        int xp, current, next;
        float expected;
    } cases[] = {
        {150, 100, 200, 0.5f},
        {100, 100, 200, 0.0f},
        {0, 0, 0, 0.0f},
        {50, 100, 100, 0.0f},
    };
    for (const auto& c : cases) {
        // The next level first: storing it moves a current level that lies below it.
        PlayerPrefsManager::SetXPNextLevel(c.next);
        PlayerPrefsManager::SetXPCurrentLevel(c.current);
        PlayerPrefsManager::SetXP(c.xp);
        EXPECT_FLOAT_EQ(ProfileGlass::GetLevelPercentage(), c.expected)
            << c.xp << " " << c.current << " " << c.next;
    }
}

TEST_F(ProfileGlassTest, LosingTheNetworkSlidesTheBarOutAndRegainingItBringsItBackOrSyncs) {
    Ref<ProfileGlass> bar = QuietBar();
    // The network already counted as reachable, but Init notifies the listeners all the same, and
    // that notice is what starts the sync.
    SetNetwork(true);
    ASSERT_TRUE(StepUntilDone([&] { return bar->IsSynced(); })) << "regained while unsynced: the bar syncs";
    EXPECT_EQ(ProfileGlass::LoadCalls(), 1);
    bar->Open();
    Settle();
    ASSERT_TRUE(CardShown(*bar));

    SetNetwork(false);
    Settle();
    EXPECT_FALSE(CardShown(*bar));
    EXPECT_NEAR(CardY(*bar), ProfileGlass::HIDDEN_Y, 0.01f);
    // Being open is the menu's state, not the network's; losing it here would keep the card away
    // when the network returns.
    EXPECT_TRUE(bar->IsOpen());

    SetNetwork(true);
    Settle();
    EXPECT_TRUE(CardShown(*bar));
    EXPECT_NEAR(CardY(*bar), ProfileGlass::SHOWN_Y, 0.01f);
    // Still the one Load from the first notice.
    EXPECT_EQ(ProfileGlass::LoadCalls(), 1) << "a synced bar fetches nothing again";

    // Closed: regaining the network does not bring it back.
    bar->Close();
    Settle();
    // Both notices reach a bar that is synced but closed, so the second must end without a slide
    // in.
    SetNetwork(false);
    SetNetwork(true);
    Settle();
    EXPECT_FALSE(CardShown(*bar));
    // The override belongs to the application and not to the fixture's bar, so it is cleared for
    // the tests that follow.
    Engine::Application::SetInternetReachability(std::nullopt);
}

TEST_F(ProfileGlassTest, TheButtonsActOnlyWhileTheNetworkAnswers) {
    AddShippedAvatars();
    OpenBase();
    Ref<ProfileGlass> bar = QuietBar();
    bar->SetSyncedForTests(true);
    bar->Open();
    Settle();

    // Changes the answer without a notice, so the card stays out and the presses really reach the
    // handlers' own check.
    ConnectionListener::SetReachableForTests(false);
    bar->ProfileButton()->Press();
    bar->ProfileDisplayButton()->Press();
    bar->AchievementsButton()->Press();
    EXPECT_FALSE(_popups->IsOpen<ProfilePopup>());
    // An attempt to open a popup that went wrong could leave a warning; silence shows the handlers
    // returned first.
    EXPECT_TRUE(_console.WarningLines().empty());

    ConnectionListener::SetReachableForTests(true);
    bar->AchievementsButton()->Press();
    EXPECT_TRUE(_popups->IsOpen<AchievementsPopup>()) << "the trophy opens the achievements";
    bar->ProfileDisplayButton()->Press();
    // Takes the popup on top and checks its type, since the achievements were opened just before.
    Ref<ProfilePopup> opened = Ref<ProfilePopup>(dynamic_cast<ProfilePopup*>(_popups->Top().Get()));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->IsOwnProfile());
    Settle();
    // Closes the profile that the nickname opened, so the last check speaks for the avatar button
    // alone.
    _popups->CloseLast();
    Settle();
    bar->ProfileButton()->Press();
    EXPECT_TRUE(_popups->IsOpen<ProfilePopup>());
}

TEST_F(ProfileGlassTest, LoadWithoutABarOnlyCountsAndADestroyedBarHearsNothing) {
    // No bar exists yet: the call is counted but nothing reaches the server.
    ProfileGlass::Load();
    Settle(4);
    EXPECT_EQ(ProfileGlass::LoadCalls(), 1);
    EXPECT_EQ(Server().RequestCount("getProfile.php"), 0);

    Ref<ProfileGlass> bar = QuietBar();
    // Destroyed at once instead of at the end of a frame, so the bar is gone before the next
    // notice goes out.
    Engine::Object::DestroyImmediate(&bar->GetGameObject());
    SetNetwork(false);
    SetNetwork(true);
    Settle(4);
    // Regaining the network would make an unsynced bar load. The count stays at the first call, so
    // the listener went with the bar.
    EXPECT_EQ(ProfileGlass::LoadCalls(), 1);
    Engine::Application::SetInternetReachability(std::nullopt);
}

}  // namespace
