/*
 * Plays the life of an admin device against faked remote configuration and a real preference store
 * in a temporary folder. Each case sets up stored digests, overrides or flags, runs the start
 * steps, and then checks activity, stored marks, recorded events and the overlay objects. The
 * classes under test keep static state, so a restart is played by resetting that state while the
 * preferences stay. Start order matters: EarlyInit comes before Init, and a fetch reaches the
 * admin state through a listener registered during the current run. Two cases go through
 * Initializer's splash step instead, one of them with a scripted remote configuration backend.
 */
#include "sdk/admin/SuperUser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "runtime/Sha256.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/BaseRemoteConfigManager.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/DebugConsole.h"
#include "sdk/core/Initializer.h"
#include "sdk/core/Log.h"
#include "sdk/core/PeriodicUpdater.h"
#include "sdk/core/ResourceData.h"
#include "sdk/core/UIElements.h"
#include "sdk/testing/ScriptedRemoteConfig.h"

namespace Zorv::Ostrel::Admin {
namespace {

namespace fs = std::filesystem;
using Core::Internal::Initializer;
using Engine::PlayerPrefs;
using GameData::Analytics;

// Stands between a parameter's name and its value in override text and in the stored fetched
// values: "a", this separator and "1" load as the parameter "a" with the value "1". It takes three
// bytes in UTF-8.
const std::string kSeparator = "\xE2\x88\xAB";  // U+222B

// Remote configuration as admin state sees it: the access code it serves and the run's first-fetch
// listeners, which a successful fetch calls once.
struct FakeRemote {
    // Empty optional means remote configuration has no code at all. That is a different input from
    // a present but empty code, and the digest table covers both.
    static inline std::optional<std::string> code;
    static inline std::vector<System::Action<>> fetchListeners;

    static std::optional<std::string> ReadAdminKey() { return code; }
    static void AddFetchSucceededListener(const System::Action<>& listener) {
        fetchListeners.push_back(listener);
    }
    // Plays one successful fetch. The code is replaced before the listeners run, so a listener
    // that calls ReadAdminKey sees the new value.
    static void FetchSucceeds(std::optional<std::string> fetchedCode) {
        code = std::move(fetchedCode);
        // The list is moved out before the calls. A listener that registers another one meanwhile
        // appends to the emptied list, which neither disturbs this loop nor gets the newcomer
        // called before the next fetch.
        std::vector<System::Action<>> listeners = std::move(fetchListeners);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly.
        fetchListeners.clear();
        for (auto& listener : listeners) listener();
    }
};

using ScriptedBackend = Ostrel::Testing::ScriptedRemoteConfig;

class SuperUserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep the stores of parallel test processes and of
        // different cases apart.
        _folder =
            fs::temp_directory_path() / ("superuser_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an aborted run under the same process id would bring its old
        // preferences in.
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        PlayerPrefs::Open(_folder.string());
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::ResourcePath::SetAssetsFolder("assets");
        Engine::SceneManager::RegisterScene("First", [] {});
        _host.Boot();
        Initializer::IsDebug = false;
        // Comes after IsDebug is set and the store is open, so each test body begins in a fresh
        // release-build run with no preferences stored.
        NewRun();
    }
    // Undoes the static state that would otherwise reach the next test in the process. The host
    // goes down first, and the preferences are closed before their folder is deleted.
    void TearDown() override {
        _host.Shutdown();
        GameData::RemoteConfigManager::ResetForTests();
        SuperUser::ResetForTests();
        RemoteConfigPanel::ModifiedParametersDict().Clear();
        Core::Internal::UIElements::ResetForTests();
        Core::Internal::DebugConsole::ResetForTests();
        Core::ResourceData::ResetForTests();
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::World::Reset();
        Engine::Time::Reset();
        Analytics::ResetForTests();
        Core::Log::ResetForTests();
        Initializer::IsDebug = _savedDebug;
        FakeRemote::code.reset();
        FakeRemote::fetchListeners.clear();
        PlayerPrefs::Close();
        fs::remove_all(_folder);
    }

    // A new run of the app on the same preference store; the remote code stays as it was.
    static void NewRun() {
        SuperUser::ResetForTests();
        // Set after the reset, so that the new run reads its code from FakeRemote and registers
        // its fetch listener there.
        SuperUser::SetRemoteConfigLinkForTests(
            {&FakeRemote::ReadAdminKey, &FakeRemote::AddFetchSucceededListener});
        // Listeners of the previous run must not answer a fetch of this one; a real restart would
        // have lost them too.
        FakeRemote::fetchListeners.clear();
        RemoteConfigPanel::ModifiedParametersDict().Clear();
        Core::Internal::UIElements::ResetForTests();
        Core::Internal::DebugConsole::ResetForTests();
        Core::Log::ResetForTests();
        // Recording begins anew with each run, which makes AdminActivatedCount a count per run:
        // the second start of a debug build is expected to give 1, not 2.
        Analytics::StartRecordingForTests();
    }
    // The two start steps in the app's order: the first reads the code and the overrides, the
    // second works with what was read.
    static void StartUp() {
        SuperUser::EarlyInit();
        SuperUser::Init();
    }
    static int AdminActivatedCount() {
        int count = 0;
        // The comparison is a bool and adds 1 for a matching event, 0 for another.
        for (const auto& event : Analytics::RecordedEvents()) count += event.name == "admin_activated";
        return count;
    }
    // The device keeps the hex SHA-256 digest of the code, not the code. Storing it before StartUp
    // makes the device look as if it had been unlocked in an earlier run.
    static void StoreAdminDigestOf(const std::string& code) {
        PlayerPrefs::SetString(SuperUser::ADMIN_PREF, System::Sha256::HexDigest(code));
    }
    // The erased mark is the text "true" in the preferences, so it outlives NewRun; an absent key
    // counts as not erased.
    static bool IsErased() { return PlayerPrefs::GetString(SuperUser::FULLY_ERASED_PREF, "") == "true"; }

    fs::path _folder;
    // Taken when the fixture is constructed, before SetUp switches the flag off, so TearDown can
    // put back the value from before the test.
    bool _savedDebug = Initializer::IsDebug;
    // Declared before the host, which is constructed from it; members are initialized in
    // declaration order.
    Engine::ManualClock _clock{1.0f / 64.0f};
    Engine::HeadlessHost _host{_clock};
    Engine::Console::Capture _console;
};

TEST_F(SuperUserTest, WithoutACodeActiveExactlyInADebugBuild) {
    // No start step runs here, and the flag is flipped between the two calls: the answer follows
    // IsDebug at the time of asking.
    Initializer::IsDebug = false;
    EXPECT_FALSE(SuperUser::IsActive());
    Initializer::IsDebug = true;
    EXPECT_TRUE(SuperUser::IsActive());
}

TEST_F(SuperUserTest, ActiveWhenTheStoredDigestIsThatOfTheCurrentCode) {
    // The near miss "s3cre" lacks one character and so has an unrelated digest. In the two rows
    // that store the digest of empty text, neither a missing nor an empty code may match it;
    // otherwise a device without a configured code could count as admin.
    const struct {
        const char* what;
        bool debugBuild;
        std::optional<std::string> code;
        std::optional<std::string> storedDigestOf;  // none: "OST.Admin" absent
        bool active;
    } cases[] = {
        {"digest of the code", false, "s3cret", "s3cret", true},
        {"digest of another code", false, "s3cret", "s3cre", false},
        {"no stored digest", false, "s3cret", std::nullopt, false},
        {"no code", false, std::nullopt, "", false},
        {"empty code against the digest of empty text", false, "", "", false},
        {"non-ASCII code hashed as UTF-8", false,
         "k\xC3\xB6"
         "d",
         "k\xC3\xB6"
         "d",
         true},
        {"debug build without anything stored", true, std::nullopt, std::nullopt, true},
    };
    for (const auto& c : cases) {
        // NewRun keeps the preferences, so without this the digest stored for one row would still
        // be there for the next.
        PlayerPrefs::DeleteAll();
        NewRun();
        // Build flag and remote code are set for each row because NewRun leaves both as the
        // previous row had them.
        Initializer::IsDebug = c.debugBuild;
        FakeRemote::code = c.code;
        // Must precede StartUp, since the tools are expected to come up during the start itself
        // and not at a later check.
        if (c.storedDigestOf.has_value()) StoreAdminDigestOf(*c.storedDigestOf);
        StartUp();
        EXPECT_EQ(SuperUser::IsActive(), c.active) << c.what;
        // The admin tools come up exactly on admin devices, each start.
        EXPECT_EQ(AdminActivatedCount(), c.active ? 1 : 0) << c.what;
        EXPECT_EQ(Core::Internal::DebugConsole::IsStarted(), c.active) << c.what;
    }
}

// Each case plays a life of the device across runs and remote fetches.
TEST_F(SuperUserTest, StateTransitions) {
    // Start is a restart followed by both start steps, Gesture calls Activate, Bait calls
    // Deactivate, and Fetch delivers a code to the listeners of the current run.
    enum class Step { Start, Gesture, Bait, Fetch };
    struct Action {
        Step step;
        // Read by the Fetch step alone. Left empty there, it plays a fetch whose configuration no
        // longer holds a code.
        std::optional<std::string> fetchedCode = std::nullopt;
    };
    // The expected values describe the state after the last action. In the bait row the gesture
    // unlocks with "c1", the bait sets the erased mark, and that mark survives the restarts. The
    // device therefore stays off through the later gestures although "c2" has become the target
    // code. In the rotation rows nothing is erased, so a gesture after the fetch stores a digest
    // for "c2" and unlocks again.
    const struct {
        const char* what;
        bool debugBuild;
        std::optional<std::string> initialCode;
        std::vector<Action> actions;
        bool active;
        bool erased;
        // Independent of the erased mark: the bait row ends erased but armed, because a usable
        // code is still there. The row with "quietoff" ends erased and disarmed.
        bool gestureArmed;
        // The last code received, whether or not it can unlock anything: "quietoff" is reported
        // here too, and a removed code leaves it empty.
        std::optional<std::string> targetCode;
    } cases[] = {
        {"the gesture unlocks a listening device",
         false,
         "c1",
         {{Step::Start}, {Step::Gesture}},
         true,
         false,
         true,
         "c1"},
        {"no code: off, and the gesture cannot unlock",
         false,
         std::nullopt,
         {{Step::Start}, {Step::Gesture}},
         false,
         false,
         false,
         std::nullopt},
        {"a code arriving with the first fetch arms the gesture",
         false,
         std::nullopt,
         {{Step::Start}, {Step::Fetch, "c1"}, {Step::Gesture}},
         true,
         false,
         true,
         "c1"},
        {"the bait erases for good, whatever code comes next",
         false,
         "c1",
         {{Step::Start},
          {Step::Gesture},
          {Step::Bait},
          {Step::Start},
          {Step::Fetch, "c2"},
          {Step::Gesture},
          {Step::Start},
          {Step::Gesture}},
         false,
         true,
         true,
         "c2"},
        {"a rotated code logs the device out and lets it in again",
         false,
         "c1",
         {{Step::Start}, {Step::Gesture}, {Step::Start}, {Step::Fetch, "c2"}},
         false,
         false,
         true,
         "c2"},
        {"... and the new code unlocks it",
         false,
         "c1",
         {{Step::Start}, {Step::Gesture}, {Step::Start}, {Step::Fetch, "c2"}, {Step::Gesture}},
         true,
         false,
         true,
         "c2"},
        {"the switch-off code erases and disarms",
         false,
         "c1",
         {{Step::Start}, {Step::Gesture}, {Step::Start}, {Step::Fetch, "quietoff"}, {Step::Gesture}},
         false,
         true,
         false,
         "quietoff"},
        {"the same code again changes nothing",
         false,
         "c1",
         {{Step::Start}, {Step::Gesture}, {Step::Start}, {Step::Fetch, "c1"}},
         true,
         false,
         true,
         "c1"},
        {"a code removed from remote configuration logs out",
         false,
         "c1",
         {{Step::Start}, {Step::Gesture}, {Step::Start}, {Step::Fetch, std::nullopt}},
         false,
         false,
         false,
         std::nullopt},
        {"a debug build stays active over a rotated code, storing nothing",
         true,
         "c1",
         {{Step::Start}, {Step::Gesture}, {Step::Fetch, "c2"}},
         true,
         false,
         true,
         "c2"},
    };
    for (const auto& c : cases) {
        PlayerPrefs::DeleteAll();
        NewRun();
        Initializer::IsDebug = c.debugBuild;
        // Later Start steps read whatever FakeRemote holds by then, so after a Fetch of "c2" a
        // restart begins with "c2" and not with this value.
        FakeRemote::code = c.initialCode;
        for (const Action& action : c.actions) {
            switch (action.step) {
                case Step::Start:
                    // Resetting at each Start means that what carries over between runs must come
                    // from the preferences or from the remote code.
                    NewRun();
                    StartUp();
                    break;
                case Step::Gesture:
                    SuperUser::Activate();
                    break;
                case Step::Bait:
                    SuperUser::Deactivate();
                    break;
                case Step::Fetch:
                    // Listeners registered by a Start are consumed by the call. A Fetch before the
                    // first Start would change the fake's code and reach no one, which is why each
                    // row opens with Start.
                    FakeRemote::FetchSucceeds(action.fetchedCode);
                    break;
            }
        }
        EXPECT_EQ(SuperUser::IsActive(), c.active) << c.what;
        EXPECT_EQ(IsErased(), c.erased) << c.what;
        EXPECT_EQ(SuperUser::HasGestureCode(), c.gestureArmed) << c.what;
        EXPECT_EQ(SuperUser::TargetCode(), c.targetCode) << c.what;
        // A debug build never stores an admin digest.
        if (c.debugBuild) {
            EXPECT_FALSE(PlayerPrefs::HasKey(SuperUser::ADMIN_PREF)) << c.what;
        }
    }
}

TEST_F(SuperUserTest, DebugBuildBringsTheToolsUpAtEveryStart) {
    Initializer::IsDebug = true;
    for (int run = 0; run < 2; ++run) {
        NewRun();
        StartUp();
        // Activating a device that is already active must not bring the tools up again: the count
        // stays at 1 after StartUp and this call together.
        SuperUser::Activate();
        EXPECT_EQ(AdminActivatedCount(), 1) << run;
        EXPECT_TRUE(Core::Internal::UIElements::AdminPanelButton()->IsActiveSelf()) << run;
        EXPECT_TRUE(Core::Internal::UIElements::HeaderArea()->IsActiveSelf()) << run;
        EXPECT_EQ(Core::Log::Level(), Core::LogLevel::Info) << run;
    }
}

TEST_F(SuperUserTest, RotatedCodeClearsTheSwitchesButKeepsForcedAdsAndLoadedOverrides) {
    FakeRemote::code = "c1";
    // The digest, the ads setting, the mediation and the overrides are all stored before StartUp,
    // as an earlier admin run would have left them.
    StoreAdminDigestOf("c1");
    SuperUser::ForceAds(false);
    SuperUser::SetForcedMediation(R"({"Banner":"max","Inter":"max","Rewarded":"max"})");
    SuperUser::SetModifiedRemoteConfigString("OST_x" + kSeparator + "7");
    StartUp();
    // Fatal on purpose: on a device that was not active, the checks after the fetch would pass
    // without a logout having happened.
    ASSERT_TRUE(SuperUser::IsActive());
    ASSERT_EQ(RemoteConfigPanel::ModifiedParametersDict().Count(), 1);
    SuperUser::InterStats.ImpressionCount = 3;

    // The stored digest is still that of "c1", so it no longer matches the current code and the
    // device is logged out in the middle of the run.
    FakeRemote::FetchSucceeds("c2");

    EXPECT_FALSE(SuperUser::IsActive());
    EXPECT_FALSE(Core::Internal::UIElements::AdminPanelButton()->IsActiveSelf());
    EXPECT_FALSE(Core::Internal::UIElements::HeaderArea()->IsActiveSelf());
    EXPECT_FALSE(SuperUser::HasForcedMediation());
    // The stored text is gone, while the table parsed from it at the start still holds "OST_x", as
    // checked further down.
    EXPECT_EQ(SuperUser::GetModifiedRemoteConfigString(), "");
    EXPECT_EQ(Core::Log::Level(), Core::LogLevel::Suppress);
    // Kept: the forced-off ads, the overrides already in effect, the counters.
    EXPECT_TRUE(SuperUser::HasForcedAdsStatus());
    // False is also the answer when no status is stored, so it means forced off only together with
    // HasForcedAdsStatus.
    EXPECT_FALSE(SuperUser::GetForcedAds());
    EXPECT_EQ(RemoteConfigPanel::ModifiedParametersDict().Get("OST_x"), "7");
    EXPECT_EQ(SuperUser::InterStats.ImpressionCount, 3);
}

// Presence of the key gives the status, its value the direction. A stored 1 counts as a status but
// forces ads off, like any value in the table other than 9999.
TEST_F(SuperUserTest, OnlyTheStored9999ForcesAdsOn) {
    const struct {
        std::optional<int> stored;
        bool has;
        bool forced;
    } cases[] = {{std::nullopt, false, false},
                 {0, true, false},
                 {9999, true, true},
                 {1, true, false},
                 {-9999, true, false}};
    for (const auto& c : cases) {
        PlayerPrefs::DeleteAll();
        if (c.stored.has_value()) PlayerPrefs::SetInt(SuperUser::FORCED_ADS_PREF, *c.stored);
        // The -1 is just a label in the failure message for the row without a stored value.
        EXPECT_EQ(SuperUser::HasForcedAdsStatus(), c.has) << c.stored.value_or(-1);
        EXPECT_EQ(SuperUser::GetForcedAds(), c.forced) << c.stored.value_or(-1);
    }
    // Starts from the last row's -9999, so this also shows that forcing ads on overwrites an
    // earlier value.
    SuperUser::ForceAds(true);
    EXPECT_TRUE(SuperUser::GetForcedAds());
    SuperUser::ForceAds(false);
    EXPECT_TRUE(SuperUser::HasForcedAdsStatus());
    EXPECT_FALSE(SuperUser::GetForcedAds());
    // Takes the status away altogether, unlike ForceAds(false), which leaves one that says off.
    SuperUser::RevokeForcedAdsStatus();
    EXPECT_FALSE(SuperUser::HasForcedAdsStatus());
}

TEST_F(SuperUserTest, InitUsesTheCodeReadAtSplashAndParsesOnce) {
    FakeRemote::code = "c1";
    StoreAdminDigestOf("c1");
    SuperUser::SetModifiedRemoteConfigString("a" + kSeparator + "1");
    SuperUser::EarlyInit();
    EXPECT_EQ(RemoteConfigPanel::ModifiedParametersDict().Get("a"), "1");

    // Code and overrides change between the two steps without a fetch, so Init could notice them
    // only by reading again.
    FakeRemote::code = "c2";
    SuperUser::SetModifiedRemoteConfigString("b" + kSeparator + "2");
    SuperUser::Init();
    EXPECT_EQ(SuperUser::TargetCode(), "c1");
    EXPECT_TRUE(SuperUser::IsActive());
    // Still just "a": a second parse in Init would have brought "b" in.
    EXPECT_EQ(RemoteConfigPanel::ModifiedParametersDict().Count(), 1);
    EXPECT_EQ(AdminActivatedCount(), 1);
}

TEST_F(SuperUserTest, WithoutTheSplashStepInitReadsTheCodeAndParses) {
    FakeRemote::code = "c1";
    StoreAdminDigestOf("c1");
    SuperUser::SetModifiedRemoteConfigString("a" + kSeparator + "1");
    // Called without EarlyInit, Init has to do the reading and parsing itself, and the result must
    // match the two-step start.
    SuperUser::Init();
    EXPECT_TRUE(SuperUser::IsActive());
    EXPECT_EQ(RemoteConfigPanel::ModifiedParametersDict().Get("a"), "1");
}

TEST_F(SuperUserTest, OverrideLoadedAtSplashIsSeenByTheConnectivityIntervalBeforeInit) {
    // The build flag is shared by the whole process and TearDown does not restore it, so the test
    // does.
    const bool savedDebugBuild = Engine::Application::IsDebugBuild();
    Engine::Application::SetIsDebugBuild(true);
    // The override's value is JSON text, from which the listener's parameters take their interval.
    SuperUser::SetModifiedRemoteConfigString(std::string(Core::ConnectionListener::REMOTE_CONFIG_KEY) +
                                             kSeparator + R"({"interval":17})");
    // Has to run before ConnectionListener::Init, or the interval would be settled without the
    // override. SuperUser::Init is not called at all in this test.
    Initializer::SplashInitializeSystems();
    Core::ConnectionListener::Init();
    EXPECT_EQ(Core::ConnectionListener::Params().interval, 17);
    // TearDown does not reset these three. The check above is a non-fatal EXPECT, so the cleanup
    // is reached even when it fails.
    Core::ConnectionListener::ResetForTests();
    Core::PeriodicUpdater::ResetForTests();
    Initializer::ResetForTests();
    Engine::Application::SetIsDebugBuild(savedDebugBuild);
}

// Through remote configuration itself: the code comes from the values stored by the previous run, and
// a rotated code arrives with the first successful fetch.
TEST_F(SuperUserTest, StoredCodeUnlocksAtSplashAndAFetchedNewCodeLogsOut) {
    const bool savedDebugBuild = Engine::Application::IsDebugBuild();
    // A debug build would be active whatever the code, and neither the unlock nor the logout would
    // show.
    Engine::Application::SetIsDebugBuild(false);
    // Leaves the FakeRemote link from SetUp behind, so the code comes from the remote
    // configuration manager set up next.
    SuperUser::ResetForTests();
    auto backend = std::make_shared<ScriptedBackend>();
    GameData::RemoteConfigManager::SetInstanceForTests(backend);
    // Values kept from the previous run's fetch use the same name, separator and value form as the
    // overrides; they supply "c1" before any fetch has succeeded.
    PlayerPrefs::SetString(GameData::Internal::BaseRemoteConfigManager::LAST_FETCHED_KEY,
                           "OST_admin_key" + kSeparator + "c1");
    StoreAdminDigestOf("c1");
    SuperUser::SetModifiedRemoteConfigString(std::string(Core::ConnectionListener::REMOTE_CONFIG_KEY) +
                                             kSeparator + R"({"interval":23})");

    Initializer::SplashInitializeSystems();
    Core::ConnectionListener::Init();
    EXPECT_EQ(Core::ConnectionListener::Params().interval, 23);
    SuperUser::Init();
    EXPECT_TRUE(SuperUser::IsActive());
    EXPECT_EQ(AdminActivatedCount(), 1);

    // Set before the fetch is reported, so the listener that then reads the code finds "c2".
    backend->values.Set("OST_admin_key", "c2");
    backend->FetchSucceeds();
    EXPECT_EQ(SuperUser::TargetCode(), "c2");
    EXPECT_FALSE(SuperUser::IsActive());
    // Rotation logs the device out but leaves no erased mark, so a gesture with the new code stays
    // possible.
    EXPECT_FALSE(IsErased());

    Core::ConnectionListener::ResetForTests();
    Core::PeriodicUpdater::ResetForTests();
    Initializer::ResetForTests();
    Engine::Application::SetIsDebugBuild(savedDebugBuild);
}

TEST_F(SuperUserTest, CorruptOverridesLeaveTheTableEmptyButTheToolsComeUp) {
    Initializer::IsDebug = true;
    // Logging is opened before the start, so the parse failure has a way to the console that is
    // checked below.
    Core::Log::SetLogRate(Core::LogLevel::Info);
    // A middle piece without a line break.
    SuperUser::SetModifiedRemoteConfigString("a" + kSeparator + "1" + kSeparator + "2");
    StartUp();
    // Not even "a" is kept: a text that fails to parse contributes no entries.
    EXPECT_EQ(RemoteConfigPanel::ModifiedParametersDict().Count(), 0);
    EXPECT_FALSE(_console.ErrorLines().empty());
    EXPECT_EQ(AdminActivatedCount(), 1);
}

TEST_F(SuperUserTest, OverlaysTheResourcesDoNotNameAreSkipped) {
    // An existing but empty folder, so the resource data names no overlays.
    const fs::path noAssets = _folder / "no_assets";
    fs::create_directories(noAssets);
    // Drops resource data that may already be loaded, so it is looked up again under the new
    // assets folder.
    Core::ResourceData::ResetForTests();
    Engine::ResourcePath::SetAssetsFolder(noAssets.string());
    Initializer::IsDebug = true;
    StartUp();
    EXPECT_TRUE(Core::Internal::DebugConsole::IsStarted());
    EXPECT_EQ(AdminActivatedCount(), 1);
    // Switching off must also cope with overlays that were never created, and still write the
    // erased mark.
    SuperUser::Deactivate();
    EXPECT_TRUE(IsErased());
}

}  // namespace
}  // namespace Zorv::Ostrel::Admin
