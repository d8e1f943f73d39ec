/*
 * Runs the penalty through its real inputs: stored lists, remote settings, connectivity polls,
 * pauses and scene loads. The manager and its neighbours keep static state, so the fixture resets
 * them around each test, and `Restart` imitates a later app run by resetting the manager and its
 * hooks while the store and settings stay. Most tests follow one path: set the settings, write the
 * lists as text, boot or restart, then check the level, the lists in memory or the text a pause
 * wrote back.
 */
#include "sdk/ads/PenaltyManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/testing/TestFolder.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/Log.h"
#include "sdk/core/PeriodicUpdater.h"
#include "sdk/core/SessionTracker.h"
#include "sdk/core/UserData.h"

namespace Zorv::Ostrel::Tools {
namespace {

namespace fs = std::filesystem;
using Core::BaseMonoManager;
using Core::ConnectionListener;
using Engine::NetworkReachability;
using Engine::PlayerPrefs;

// A power of two, so the frame length is exact in binary floating point.
constexpr float kFrame = 1.0f / 64.0f;
constexpr const char* kPenaltyKey = "OST_penalty";
// Ten entries meet the default session limit of 10, so history never blocks the evaluation in rows
// that use it.
const std::string kTenZeros = "0,0,0,0,0,0,0,0,0,0";

// Indexed by the enum's value, so the names must stay in the order of `Penalty`.
const char* NameOf(Penalty status) {
    static constexpr const char* kNames[] = {"None", "Green", "Yellow", "Red", "Black"};
    return kNames[static_cast<int>(status)];
}

// A listener that writes what it hears into a log shared with other listeners, which makes the
// order between them visible. The action is bound to this object, so the object must outlive any
// status change raised while it is registered.
struct Heard {
    std::vector<std::string>* order;
    std::string name;
    void On(Penalty status) { order->push_back(name + " " + NameOf(status)); }
    PenaltyManager::Listener Listener() { return RT_METHOD(this, Heard, On); }
};

class PenaltyManagerTest : public ::testing::Test {
protected:
    // The store is opened on a fresh folder first, so lists saved by an earlier test cannot leak
    // into this one.
    void SetUp() override {
        _folder = Engine::Testing::FreshTestFolder("penalty_test");
        PlayerPrefs::Open(_folder.string());
        Engine::Time::Reset();
        Engine::World::Reset();
        Engine::SceneManager::Reset();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        Core::Log::ResetForTests();
        Core::Log::SetLogRate(Core::LogLevel::Warning);
        Core::SessionTracker::ResetForTests();
        Core::UserData::ResetForTests();
        // Polled every frame, so one stepped frame delivers a connectivity change.
        Admin::RemoteConfigPanel::ModifiedParametersDict().Set(
            std::string(ConnectionListener::REMOTE_CONFIG_KEY), "{\"interval\":0}");
    }
    void TearDown() override {
        // Resetting the manager empties its listener chains, which may still point at the finished
        // test's local objects.
        PenaltyManager::ResetForTests();
        ConnectionListener::ResetForTests();
        Core::PeriodicUpdater::ResetForTests();
        BaseMonoManager::ResetForTests();
        Core::UserData::ResetForTests();
        Core::SessionTracker::ResetForTests();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        Engine::Application::SetInternetReachability(std::nullopt);
        Engine::SceneManager::Reset();
        Engine::World::Reset();
        Engine::Time::Reset();
        Core::Log::ResetForTests();
        PlayerPrefs::Close();
        fs::remove_all(_folder);
    }

    static void SetSettings(const std::optional<std::string>& text) {
        if (text.has_value()) {
            Admin::RemoteConfigPanel::ModifiedParametersDict().Set(kPenaltyKey, *text);
        } else {
            Admin::RemoteConfigPanel::ModifiedParametersDict().Remove(kPenaltyKey);
        }
    }
    // Writes raw text past `StoreList`, so tests can plant values the manager itself would not
    // write. Both parameters are strings, watched first, and a swapped call would still compile.
    static void StoreLists(const std::string& watched, const std::string& missed) {
        PlayerPrefs::SetString(PenaltyManager::WATCHED_INTERSTITIAL_DATA_KEY, watched);
        PlayerPrefs::SetString(PenaltyManager::MISSED_INTERSTITIAL_DATA_KEY, missed);
    }
    static std::string StoredWatched() {
        return PlayerPrefs::GetString(PenaltyManager::WATCHED_INTERSTITIAL_DATA_KEY);
    }
    static std::string StoredMissed() {
        return PlayerPrefs::GetString(PenaltyManager::MISSED_INTERSTITIAL_DATA_KEY);
    }
    static void SetReachable(bool reachable) {
        Engine::Application::SetInternetReachability(reachable ? NetworkReachability::ViaLocalNetwork
                                                               : NetworkReachability::NotReachable);
    }
    // The start-up order: connectivity first, the penalty in the later stage.
    static void Boot(bool reachable) {
        SetReachable(reachable);
        ConnectionListener::Init();
        PenaltyManager::Init();
        Engine::World::BeginFrame();  // the pause hub joins the frame's behaviours
    }
    // A connectivity change, heard at the next poll.
    static void ChangeReachability(bool reachable) {
        // Setting the reachability alone notifies nobody: the frame has to advance and the update
        // has to be raised before the listener polls. The zero interval from `SetUp` makes one
        // frame enough.
        SetReachable(reachable);
        Engine::Time::BeginFrame(kFrame);
        BaseMonoManager::RaiseUpdate();
    }
    // Pauses are delivered through the world rather than by calling the manager, so these tests
    // also cover the listener `Init` registers.
    static void Pause() { Engine::World::DeliverPause(true); }
    static void Resume() { Engine::World::DeliverPause(false); }
    // A later run of the app on the same store.
    static void Restart(bool reachable) {
        // `PlayerPrefs`, the remote settings, the session tracker and the user data are left alone
        // here. The world is reset too, so `Boot` must let the pause hub join again.
        PenaltyManager::ResetForTests();
        ConnectionListener::ResetForTests();
        Core::PeriodicUpdater::ResetForTests();
        BaseMonoManager::ResetForTests();
        Engine::World::Reset();
        Boot(reachable);
    }

    fs::path _folder;
    Engine::Console::Capture _console;
};

TEST_F(PenaltyManagerTest, StatusFollowsHistoryProgressAndRatioOffline) {
    // The first row is the base case: 3 of 10 is 0.3, below the 50 and 75 percent thresholds,
    // hence `Yellow`. Later rows block the evaluation through connectivity, history or progress,
    // or have nothing missed, where the share is fixed at 1 and no threshold lies above it.
    const struct {
        const char* what;
        std::string watched;
        std::string missed;
        int progress;
        bool reachable;
        Penalty status;
    } cases[] = {
        {"3 watched, 7 missed over 10 sessions", "1,0,0,1,0,0,1,0,0,0", "0,1,1,0,1,1,0,1,1,1", 60, false,
         Penalty::Yellow},
        {"the same while online", "1,0,0,1,0,0,1,0,0,0", "0,1,1,0,1,1,0,1,1,1", 60, true, Penalty::None},
        {"only 9 sessions kept", "0,0,0,0,0,0,0,0,0", "1,1,1,1,1,1,1,1,1", 60, false, Penalty::None},
        {"progress 49 under the minimum 50", "0,0,0,0,0,0,0,0,0,0", "1,1,1,1,1,1,1,1,1,1", 49, false,
         Penalty::None},
        {"progress exactly the minimum", "0,0,0,0,0,0,0,0,0,0", "1,1,1,1,1,1,1,1,1,1", 50, false,
         Penalty::Black},
        {"nothing missed, nothing watched", kTenZeros, kTenZeros, 60, false, Penalty::None},
        {"nothing missed, some watched", "2,0,0,0,0,0,0,0,0,1", kTenZeros, 60, false, Penalty::None},
    };
    for (const auto& c : cases) {
        Restart(true);
        PenaltyManager::ResetForTests();
        StoreLists(c.watched, c.missed);
        // Goes straight into the store, where the evaluation during the restart picks it up
        // through `UserData`.
        PlayerPrefs::SetInt(Core::UserData::PROGRESS_KEY, c.progress);
        Restart(c.reachable);
        EXPECT_EQ(PenaltyManager::SessionCount(), 10) << c.what;
        EXPECT_EQ(PenaltyManager::MinimumProgress(), 50) << c.what;
        // Exact comparison works because 10 / 100.0f rounds to the same float as the literal
        // 0.10f, and likewise for the others.
        EXPECT_EQ(PenaltyManager::Thresholds(), (std::vector<float>{0.10f, 0.25f, 0.50f, 0.75f})) << c.what;
        EXPECT_EQ(PenaltyManager::Status(), c.status) << c.what;
    }
    StoreLists("1,0,0,1,0,0,1,0,0,0", "0,1,1,0,1,1,0,1,1,1");
    Restart(false);
    EXPECT_FLOAT_EQ(PenaltyManager::GetWatchedInterstitialRatio(), 0.3f);
}

// Pairs of shares sit on a threshold and just under it, since equality must not count. 3 of 4 is
// exactly 0.75 and gives `None`, while 7499 of 10000 gives `Green`. 1 of 10 is not below 0.10 but
// is below the other three, hence `Red`.
TEST_F(PenaltyManagerTest, RatioBoundariesPickTheLevel) {
    // A limit of 1 makes a single stored entry enough history, and a minimum of 0 takes progress
    // out of the test.
    SetSettings(R"({"session_limit": 1, "minimum_progress": 0, "thresholds": [10, 25, 50, 75]})");
    const struct {
        int watched;
        int missed;
        float ratio;
        Penalty status;
    } cases[] = {
        {3, 1, 0.75f, Penalty::None}, {7499, 2501, 0.7499f, Penalty::Green},
        {1, 1, 0.5f, Penalty::Green}, {1, 3, 0.25f, Penalty::Yellow},
        {1, 9, 0.1f, Penalty::Red},   {999, 9001, 0.0999f, Penalty::Black},
    };
    for (const auto& c : cases) {
        StoreLists(std::to_string(c.watched), std::to_string(c.missed));
        Restart(false);
        EXPECT_FLOAT_EQ(PenaltyManager::GetWatchedInterstitialRatio(), c.ratio) << c.ratio;
        EXPECT_EQ(PenaltyManager::Status(), c.status) << c.ratio;
    }
}

TEST_F(PenaltyManagerTest, ThresholdsAreWholePercentsAndAtMostFourCount) {
    const struct {
        const char* thresholds;
        std::vector<float> expected;
    } cases[] = {
        {"[10, 25, 50, 75]", {0.10f, 0.25f, 0.50f, 0.75f}},
        {"[20, 40, 60, 80, 99]", {0.20f, 0.40f, 0.60f, 0.80f}},
        {"[33]", {0.33f}},
        {"[]", {}},
    };
    for (const auto& c : cases) {
        SetSettings(std::string(R"({"session_limit": 1, "minimum_progress": 0, "thresholds": )") +
                    c.thresholds + "}");
        // Nothing watched and one missed gives a share of 0, below every threshold used here, so
        // the level equals the number of thresholds kept. Five entries stop at `Black`, value 4;
        // an empty array still counts as valid settings but leaves the level at `None`.
        StoreLists("0", "1");
        Restart(false);
        EXPECT_EQ(PenaltyManager::Thresholds(), c.expected) << c.thresholds;
        // Everything missed: every threshold counts a level.
        EXPECT_EQ(static_cast<std::size_t>(PenaltyManager::Status()), c.expected.size()) << c.thresholds;
    }
}

TEST_F(PenaltyManagerTest, ListsSurviveARestartThroughTheStore) {
    // The lists come back without an extra 0 at the end, which shows that no new session is
    // reported here. In this fixture an entry is opened only when a list is empty.
    StoreLists("1,0,3", "1,0,3");
    Boot(true);
    EXPECT_EQ(PenaltyManager::WatchedInterstitialData(), (std::vector<std::int32_t>{1, 0, 3}));
    EXPECT_EQ(PenaltyManager::MissedInterstitialData(), (std::vector<std::int32_t>{1, 0, 3}));
    EXPECT_FALSE(PenaltyManager::DataChanged());

    // Nothing changed yet: a pause writes nothing.
    StoreLists("untouched", "untouched");
    Pause();
    EXPECT_EQ(StoredWatched(), "untouched");
    Resume();

    // Raises the newest entry, 3 to 4, and sets the changed flag that lets the next pause write.
    PenaltyManager::RegisterInterstitialWatched();
    Pause();
    EXPECT_EQ(StoredWatched(), "1,0,4");
    EXPECT_EQ(StoredMissed(), "1,0,3");

    // The flag stays set: every later pause writes the lists again.
    StoreLists("lost", "lost");
    // Resuming does not reload from the store, so the lists in memory are untouched by the text
    // planted above.
    Resume();
    Pause();
    EXPECT_EQ(StoredWatched(), "1,0,4");
    EXPECT_EQ(StoredMissed(), "1,0,3");

    // Reads back what the last pause wrote, closing the loop between `StoreList` and `LoadList`.
    Restart(true);
    EXPECT_EQ(PenaltyManager::WatchedInterstitialData(), (std::vector<std::int32_t>{1, 0, 4}));
    EXPECT_EQ(PenaltyManager::MissedInterstitialData(), (std::vector<std::int32_t>{1, 0, 3}));
}

// Covers text, empty fields, a number past the 32-bit range and a negative. Bad fields turn into 0
// in place rather than being dropped, and "a,,b" has three of them yet warns once, because the
// warning is per list. Spaces around a number are accepted.
TEST_F(PenaltyManagerTest, StoredValuesThatAreNotCountsReadAsZeroWithOneWarning) {
    const struct {
        const char* stored;
        std::vector<std::int32_t> read;
        std::size_t warnings;
    } cases[] = {
        {"1,x,3", {1, 0, 3}, 1},
        {"a,,b", {0, 0, 0}, 1},
        {"1,99999999999", {1, 0}, 1},
        {" 4 , 2", {4, 2}, 0},
        // A negative count would let the kept sessions' total reach zero or below.
        {"4,-2", {4, 0}, 1},
    };
    for (const auto& c : cases) {
        // The missed list is valid, so any warning counted comes from the watched one.
        StoreLists(c.stored, "1");
        // Cleared for each row, otherwise warnings from earlier rows would add to the count.
        _console.Clear();
        Restart(true);
        EXPECT_EQ(PenaltyManager::WatchedInterstitialData(), c.read) << c.stored;
        std::size_t warnings = 0;
        for (const std::string& line : _console.WarningLines()) {
            // Matches part of the message in `LoadList`; rewording it there means changing this
            // text as well.
            if (line.find("not a count") != std::string::npos) ++warnings;
        }
        EXPECT_EQ(warnings, c.warnings) << c.stored;
    }
}

TEST_F(PenaltyManagerTest, NegativeStoredCountsCannotMakeTheShareMeaningless) {
    SetSettings(R"({"session_limit": 2, "minimum_progress": 0, "thresholds": [10, 25, 50, 75]})");
    // Read as they stand, the watched total would cancel the missed one: 0 ÷ 0.
    StoreLists("-5,0", "5,0");
    Restart(false);
    // The -5 is read as 0 while the 5 missed remain, so the share is 0 / 5 = 0 with a positive
    // total.
    EXPECT_EQ(PenaltyManager::WatchedInterstitialData(), (std::vector<std::int32_t>{0, 0}));
    EXPECT_FLOAT_EQ(PenaltyManager::GetWatchedInterstitialRatio(), 0.0f);
}

TEST_F(PenaltyManagerTest, CountersAtTheTopOfTheRangeStayThereAndTheRatioHolds) {
    SetSettings(R"({"session_limit": 2, "minimum_progress": 0, "thresholds": [10, 25, 50, 75]})");
    StoreLists("2147483647,2147483647", "2147483647,2147483647");
    Restart(false);
    // The last counter is already at its maximum, so this report must leave it there instead of
    // wrapping to a negative number.
    PenaltyManager::RegisterInterstitialWatched();
    EXPECT_EQ(PenaltyManager::WatchedInterstitialData(), (std::vector<std::int32_t>{2147483647, 2147483647}));
    // The four counters add up to 8589934588, which only fits the 64-bit sums. Half of them are
    // watched, and 0.5 is below 75 percent but not below 50, hence `Green`.
    EXPECT_FLOAT_EQ(PenaltyManager::GetWatchedInterstitialRatio(), 0.5f);
    EXPECT_EQ(PenaltyManager::Status(), Penalty::Green);
}

TEST_F(PenaltyManagerTest, ANewSessionEntryKeepsTheNewestSessions) {
    SetSettings(R"({"session_limit": 3, "minimum_progress": 0, "thresholds": [10, 25, 50, 75]})");
    // An empty list opens an entry at start-up, and the oldest entries go past the limit.
    StoreLists("1,2,3,4", "");
    Boot(true);
    // The new 0 makes five entries and the two oldest go, leaving 3, 4, 0.
    EXPECT_EQ(PenaltyManager::WatchedInterstitialData(), (std::vector<std::int32_t>{3, 4, 0}));
    // The lists are trimmed separately, so they may differ in length: the missed one had no
    // history and holds just the new entry.
    EXPECT_EQ(PenaltyManager::MissedInterstitialData(), (std::vector<std::int32_t>{0}));
    // Opening an entry counts as a change even before any interstitial is reported, so the next
    // pause would store it.
    EXPECT_TRUE(PenaltyManager::DataChanged());
    PenaltyManager::RegisterInterstitialMissed();
    PenaltyManager::RegisterInterstitialWatched();
    EXPECT_EQ(PenaltyManager::WatchedInterstitialData(), (std::vector<std::int32_t>{3, 4, 1}));
    EXPECT_EQ(PenaltyManager::MissedInterstitialData(), (std::vector<std::int32_t>{1}));
    Pause();
    EXPECT_EQ(StoredWatched(), "3,4,1");
    EXPECT_EQ(StoredMissed(), "1");
}

TEST_F(PenaltyManagerTest, NoSessionLimitCountsNothingAndEmptiesTheListsAtTheNextEntry) {
    // One setting leaves the limit out and the other makes it negative; both end as 0.
    for (const char* settings :
         {R"({"minimum_progress": 50, "thresholds": [10, 25, 50, 75]})",
          R"({"session_limit": -4, "minimum_progress": 50, "thresholds": [10, 25, 50, 75]})"}) {
        SetSettings(settings);
        // The empty missed list is what triggers a new entry at start-up, and with a limit of 0
        // that step also wipes the stored 5,5 from memory.
        StoreLists("5,5", "");
        Restart(false);
        EXPECT_EQ(PenaltyManager::SessionCount(), 0) << settings;
        EXPECT_TRUE(PenaltyManager::WatchedInterstitialData().empty()) << settings;
        EXPECT_TRUE(PenaltyManager::MissedInterstitialData().empty()) << settings;
        PenaltyManager::RegisterInterstitialMissed();
        PenaltyManager::RegisterInterstitialWatched();
        EXPECT_TRUE(PenaltyManager::MissedInterstitialData().empty()) << settings;
        EXPECT_EQ(PenaltyManager::Status(), Penalty::None) << settings;
        Pause();
        // Opening the entry set the changed flag although both lists ended up empty, so the pause
        // replaces the stored text with empty text.
        EXPECT_EQ(StoredWatched(), "") << settings;
        EXPECT_EQ(StoredMissed(), "") << settings;
        Resume();
    }
}

// Each setting lacks a usable member or is no JSON object at all, and malformed text does not fall
// back to the built-in defaults. While off, the manager neither loads nor writes the lists, so the
// stored text must come through unchanged.
TEST_F(PenaltyManagerTest, SettingsWithoutProgressOrThresholdsLeaveThePenaltyOff) {
    for (const char* settings : {R"({"session_limit": 1, "thresholds": [10, 25, 50, 75]})",
                                 R"({"session_limit": 1, "minimum_progress": 0})",
                                 R"({"session_limit": 1, "minimum_progress": 0, "thresholds": 50})", "junk",
                                 "[1, 2]", "null", "42"}) {
        SetSettings(settings);
        // With valid settings this history, all missed, would reach `Black` offline, so `None`
        // below really shows the penalty is off.
        StoreLists("0,0", "4,4");
        Restart(false);
        // Connectivity changes still reach the manager when it is off; the empty threshold list
        // ends the evaluation.
        ChangeReachability(true);
        ChangeReachability(false);
        PenaltyManager::RegisterInterstitialMissed();
        Pause();
        Resume();
        EXPECT_EQ(PenaltyManager::Status(), Penalty::None) << settings;
        EXPECT_TRUE(PenaltyManager::MissedInterstitialData().empty()) << settings;
        EXPECT_EQ(StoredWatched(), "0,0") << settings;
        EXPECT_EQ(StoredMissed(), "4,4") << settings;
    }
}

TEST_F(PenaltyManagerTest, CountsOfflineReevaluateAndComingOnlineResets) {
    SetSettings(R"({"session_limit": 1, "minimum_progress": 0, "thresholds": [10, 25, 50, 75]})");
    // The store is empty, so booting opens one entry in each list, enough for the limit of 1.
    Boot(true);
    PenaltyManager::RegisterInterstitialMissed();
    EXPECT_EQ(PenaltyManager::Status(), Penalty::None);  // online: never evaluated
    ChangeReachability(false);
    // Going offline evaluates the count made while online: 0 of 1 is below all four thresholds.
    EXPECT_EQ(PenaltyManager::Status(), Penalty::Black);
    PenaltyManager::RegisterInterstitialWatched();  // 1 of 2
    // Walks the share across the 75 percent line: 1 of 2 is `Green`, 3 of 4 sits exactly on the
    // line and is `None`, and 3 of 5 drops back to `Green`.
    EXPECT_EQ(PenaltyManager::Status(), Penalty::Green);
    PenaltyManager::RegisterInterstitialWatched();
    PenaltyManager::RegisterInterstitialWatched();  // 3 of 4
    EXPECT_EQ(PenaltyManager::Status(), Penalty::None);
    PenaltyManager::RegisterInterstitialMissed();  // 3 of 5
    EXPECT_EQ(PenaltyManager::Status(), Penalty::Green);
    ChangeReachability(true);
    EXPECT_EQ(PenaltyManager::Status(), Penalty::None);
}

TEST_F(PenaltyManagerTest, AForcedStatusActsAtOnceAndWinsOffline) {
    std::vector<std::string> order;
    Heard persistent{&order, "persistent"};
    // One session of history is short of the default ten, so the counters alone cannot set a level
    // and any level seen here comes from the force.
    Boot(true);
    PenaltyManager::AddPersistentListener(persistent.Listener());
    PenaltyManager::ForcePenaltyStatus(Penalty::Red);
    EXPECT_EQ(PenaltyManager::ForcedStatus(), Penalty::Red);
    EXPECT_EQ(PenaltyManager::Status(), Penalty::Red);  // online too
    ChangeReachability(false);
    EXPECT_EQ(PenaltyManager::Status(), Penalty::Red);
    ChangeReachability(true);
    EXPECT_EQ(PenaltyManager::Status(), Penalty::None);
    ChangeReachability(false);
    EXPECT_EQ(PenaltyManager::Status(), Penalty::Red);  // the forced level, not the counters' None
    PenaltyManager::ForcePenaltyStatus(Penalty::None);
    EXPECT_EQ(PenaltyManager::Status(), Penalty::None);
    // Four changes, not five: going offline while already at `Red` sets the same level again and
    // notifies nobody.
    EXPECT_EQ(order, (std::vector<std::string>{"persistent Red", "persistent None", "persistent Red",
                                               "persistent None"}));
}

TEST_F(PenaltyManagerTest, ListenersHearChangesPlainFirstAndThePlainOnesGoWithTheScene) {
    std::vector<std::string> order;
    Heard plain{&order, "plain"};
    Heard persistent{&order, "persistent"};
    Boot(true);
    // Added persistent first: the plain list still hears first.
    PenaltyManager::AddPersistentListener(persistent.Listener());
    PenaltyManager::AddListener(plain.Listener());
    PenaltyManager::ForcePenaltyStatus(Penalty::Yellow);
    PenaltyManager::ForcePenaltyStatus(Penalty::Yellow);  // no change: nobody hears
    EXPECT_EQ(order, (std::vector<std::string>{"plain Yellow", "persistent Yellow"}));

    order.clear();
    // Two scenes are needed because the plain listeners go when a scene is unloaded: loading the
    // second unloads the first.
    Engine::SceneManager::RegisterScene("First", [] {});
    Engine::SceneManager::RegisterScene("Second", [] {});
    Engine::SceneManager::LoadScene("First");
    Engine::SceneManager::PerformPendingLoad();
    Engine::SceneManager::LoadScene("Second");
    Engine::SceneManager::PerformPendingLoad();
    PenaltyManager::ForcePenaltyStatus(Penalty::Black);
    EXPECT_EQ(order, (std::vector<std::string>{"persistent Black"}));

    order.clear();
    // `Listener()` builds a new action on each call, so this also shows that removal matches by
    // target rather than by the object passed in.
    PenaltyManager::RemovePersistentListener(persistent.Listener());
    PenaltyManager::ForcePenaltyStatus(Penalty::Green);
    EXPECT_TRUE(order.empty());
}

TEST_F(PenaltyManagerTest, ASecondInitDoesNothing) {
    StoreLists("1", "0");
    Boot(true);
    PenaltyManager::RegisterInterstitialWatched();
    // Both the store and the settings change after the first start. A second pass that was not
    // ignored would show up as a watched list of 7, a limit of 2 or a different number of
    // thresholds.
    StoreLists("7", "7");
    SetSettings(R"({"session_limit": 2, "minimum_progress": 0, "thresholds": [90]})");
    PenaltyManager::Init();
    // The loaded 1 plus the one report above.
    EXPECT_EQ(PenaltyManager::WatchedInterstitialData(), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(PenaltyManager::SessionCount(), 10);
    EXPECT_EQ(PenaltyManager::Thresholds().size(), 4u);
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools
