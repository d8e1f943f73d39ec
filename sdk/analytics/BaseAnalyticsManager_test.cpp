/*
 * Drives the static queues, user properties, listeners and impression counts of the analytics base
 * through a small backend that writes what would reach an SDK into `calls` as text. Calls made
 * while its `ready` flag is false go into the base's queues; once the flag is set, they are
 * applied at once, and `SubmitQueuedObjects` replays what was held. Because that state is static
 * and outlives a backend, the fixture resets it, together with the remote values, rates, user ids
 * and log state, before and after each test. Preferences live in a temporary folder, so saved
 * properties and counts start empty.
 */
#include "sdk/analytics/BaseAnalyticsManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "runtime/Exception.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/analytics/EventRate.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/cloud/UserIdentification.h"
#include "sdk/core/Log.h"
#include "sdk/core/UserData.h"

namespace Zorv::Ostrel::GameData::Internal {
namespace {

namespace fs = std::filesystem;

// Behaves as an SDK adapter does: holds everything until it is ready, then samples, attaches the
// properties and keeps what it would have sent.
class ReadyWhenToldBackend : public BaseAnalyticsManager {
public:
    using BaseAnalyticsManager::SetUserProperty;

    // Setting this replays nothing by itself. It has to be true before `SubmitQueuedObjects`,
    // since replayed events come back through `Send`, which queues them for as long as it is
    // false.
    bool ready = false;
    std::vector<std::string> calls;  // in the order they reached the SDK

    void InitInternal() override {}
    void SetUserProperty(std::string_view name, std::string_view value) override {
        if (!ready) {
            QueueUserProperty(name, value);
            return;
        }
        ApplyUserProperty(name, value);
    }
    void SetUserId(std::string_view id) override {
        if (!ready) {
            HoldUserId(id);
            return;
        }
        calls.push_back("user_id " + std::string(id));
    }
    void LogException(const std::exception_ptr&) override {}
    void LogEvent(std::string_view name) override { Send(name, std::nullopt); }
    void LogEvent(std::string_view name, std::span<const EventParam> parameters) override {
        Send(name, parameters);
    }
    std::string GetServiceLog() override { return {}; }
    std::string GetAppId() override { return {}; }
    void LogAdImpressionEvent(std::string_view, std::string_view, std::string_view, std::string_view,
                              std::optional<double>, std::string_view) override {}

    void Close() { CloseQueues(); }

protected:
    // A cleared property is written as "<cleared>", so a test can tell it from one set to an empty
    // text.
    void SetSdkUserProperty(std::string_view name, const std::optional<std::string>& value) override {
        calls.push_back("property " + std::string(name) + "=" + value.value_or("<cleared>"));
    }

private:
    // `parameters` stays optional all the way into the queue, so an event logged without
    // parameters is held differently from one logged with an empty list. A sampled-out event
    // returns early: it gets no attached properties and its listeners are not told.
    void Send(std::string_view name, std::optional<std::span<const EventParam>> parameters) {
        if (!ready) {
            QueueEvent(name, parameters);
            return;
        }
        if (!EventRate::CheckFirebaseEvent(name, parameters)) {
            calls.push_back("skipped " + std::string(name));
            return;
        }
        // The caller's span is read-only and the attached properties have to follow it, so both
        // are gathered in a copy.
        std::vector<EventParam> all;
        if (parameters.has_value()) all.assign(parameters->begin(), parameters->end());
        AppendAttachedUserProperties(name, all);
        std::string line = "event " + std::string(name);
        for (const EventParam& parameter : all) line += " " + parameter.ToString();
        calls.push_back(line);
        // Listeners get the caller's own parameters, not `all`, so attached properties stay out of
        // what they hear. An event without parameters reaches them as an empty span.
        RaiseEventSent(name, parameters.value_or(std::span<const EventParam>()));
    }
};

class BaseAnalyticsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes running side by side out of each
        // other's preferences. Removing the folder first clears what an earlier process with the
        // same id may have left.
        _folder = fs::temp_directory_path() / ("base_analytics_test_" + std::to_string(::getpid()));
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        Engine::PlayerPrefs::Open(_folder.string());
        Reset();
    }
    void TearDown() override {
        Reset();
        Engine::PlayerPrefs::Close();
        fs::remove_all(_folder);
    }
    static void Reset() {
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        BaseAnalyticsManager::ResetForTests();
        EventRate::ResetForTests();
        RemoteConfigManager::ResetForTests();
        UserIdentification::ResetForTests();
        Core::UserData::ResetForTests();
        Core::Log::ResetForTests();
        // Set after `Log::ResetForTests`, so the reset cannot undo it; several tests count warning
        // lines and need them to reach the console.
        Core::Log::SetLogRate(Core::LogLevel::Info);
    }
    // Sets an override in the panel, which value lookup consults before fetched, stored or default
    // values, so no test has to run a fetch.
    static void Remote(std::string_view key, std::string_view json) {
        Admin::RemoteConfigPanel::ModifiedParametersDict().Set(std::string(key), std::string(json));
    }
    std::vector<std::string> WarningsWith(std::string_view text) const {
        std::vector<std::string> found;
        for (const std::string& line : _console.WarningLines()) {
            // The whole entry is searched but only its first line is kept, so text after a line
            // break does not enter the comparisons.
            if (line.find(text) != std::string::npos) found.push_back(line.substr(0, line.find('\n')));
        }
        return found;
    }

    fs::path _folder;
    Engine::Console::Capture _console;
};

TEST_F(BaseAnalyticsManagerTest, HeldItemsReplayPropertiesThenTheLastUserIdThenEventsSampledAtReplay) {
    // Both names need an entry with `isProperty`; without a configuration, the replay would clear
    // them instead of setting them.
    Remote("OST_user_property_configs", R"({"a":{"isProperty":true},"b":{"isProperty":true}})");
    ReadyWhenToldBackend backend;
    backend.Init();
    backend.SetUserProperty("a", std::string_view("1"));
    backend.LogEvent("first");
    backend.SetUserId("old");
    const EventParam parameters[] = {EventParam("id", 7)};
    backend.LogEvent("second", parameters);
    backend.SetUserProperty("b", std::int64_t{2});
    backend.SetUserId("new");
    backend.LogEvent("third");
    EXPECT_TRUE(backend.calls.empty());
    // Each held event warns once; the two properties and two user ids held in between add nothing
    // to this count.
    EXPECT_EQ(WarningsWith("queued event").size(), 3u);

    // Sampling is decided at replay, with the tables known then.
    Remote(EventRate::FIREBASE_RATE_KEY, R"({"second":0})");
    EventRate::SetRates();
    backend.ready = true;
    backend.SubmitQueuedObjects();
    // The calls came in as a, first, old, second, b, new, third, yet they are replayed by kind.
    // "old" is missing because just one user id is held and "new" replaced it.
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"property a=1", "property b=2", "user_id new",
                                                       "event first", "skipped second", "event third"}));
    EXPECT_TRUE(BaseAnalyticsManager::QueuedEvents().empty());
    EXPECT_TRUE(BaseAnalyticsManager::QueuedUserProperties().empty());
}

TEST_F(BaseAnalyticsManagerTest, QueuesHoldAThousandAndWarnOncePerRun) {
    ReadyWhenToldBackend backend;
    // With a cap of 1000, e0 to e999 stay and e1000 to e1002 are dropped: the newest items are
    // lost, not the oldest.
    for (int index = 0; index < 1003; ++index) backend.LogEvent("e" + std::to_string(index));
    for (int index = 0; index < 1002; ++index) backend.SetUserProperty("p" + std::to_string(index), "v");
    EXPECT_EQ(BaseAnalyticsManager::QueuedEvents().size(), BaseAnalyticsManager::MAX_QUEUED_ITEMS);
    EXPECT_EQ(BaseAnalyticsManager::QueuedUserProperties().size(), BaseAnalyticsManager::MAX_QUEUED_ITEMS);
    EXPECT_EQ(BaseAnalyticsManager::QueuedEvents().back().first, "e999");
    // Five items are dropped, three events and two properties, but both queues share the one
    // warning, so only e1000 is named.
    EXPECT_EQ(WarningsWith("Analytics queue is full"),
              (std::vector<std::string>{"OSTREL/DATA: Analytics queue is full, dropped: e1000"}));
}

TEST_F(BaseAnalyticsManagerTest, AFailedStartEmptiesTheQueuesAndDropsLaterItems) {
    ReadyWhenToldBackend backend;
    backend.LogEvent("before");
    backend.SetUserProperty("p", "v");
    backend.SetUserId("id");
    backend.Close();
    EXPECT_TRUE(BaseAnalyticsManager::QueuedEvents().empty());
    EXPECT_TRUE(BaseAnalyticsManager::QueuedUserProperties().empty());
    EXPECT_EQ(BaseAnalyticsManager::HeldUserId(), "");
    backend.LogEvent("after");
    EXPECT_TRUE(BaseAnalyticsManager::QueuedEvents().empty());
    // Closing empties the queues without a "dropped event" line for "before"; only the event
    // logged afterwards gets one.
    EXPECT_EQ(WarningsWith("dropped event"),
              (std::vector<std::string>{"OSTREL/DATA: Firebase not initialized, dropped event: after"}));
}

TEST_F(BaseAnalyticsManagerTest, UserPropertiesFollowTheirRemoteConfiguration) {
    // "level_advanced" matches both entries of `currentLevel` and the pattern of `hidden`.
    // `hidden` is not an SDK property, so it is saved and attached to events but never appears as
    // a "property" call.
    Remote(
        "OST_user_property_configs",
        R"({"currentLevel":{"isProperty":true,"logChanges":true,"targetEvents":["level_*","level_advanced"]},)"
        R"("hidden":{"isProperty":false,"targetEvents":["*_advanced"]}})");
    ReadyWhenToldBackend backend;
    backend.ready = true;
    backend.Init();

    backend.SetUserProperty("unknown", "x");
    backend.SetUserProperty("currentLevel", "12");
    // The same value again is no change, so it gives a second "property" call but no second
    // "UP_changed_" event.
    backend.SetUserProperty("currentLevel", "12");
    backend.SetUserProperty("hidden", "h");
    const EventParam own[] = {EventParam("id", 3)};
    backend.LogEvent("level_advanced", own);
    // An empty value clears the property, so "level_start" has nothing to carry even though it
    // matches "level_*".
    backend.SetUserProperty("currentLevel", "");
    backend.LogEvent("level_start");

    EXPECT_EQ(backend.calls,
              (std::vector<std::string>{
                  "property unknown=<cleared>",
                  R"(event UP_changed_currentLevel value: "12")",
                  "property currentLevel=12",
                  "property currentLevel=12",
                  // Listed by both its entries, so attached twice; after the event's own parameters.
                  R"(event level_advanced id: 3 UP_currentLevel: "12" UP_currentLevel: "12" UP_hidden: "h")",
                  "property currentLevel=<cleared>",
                  "event level_start",
              }));
    // One warning is for `unknown`, which has no configuration, and one for the emptied
    // `currentLevel`. Clearing also removes the latter from the saved text, leaving `hidden`
    // alone.
    EXPECT_EQ(WarningsWith("null user property").size(), 2u);
    EXPECT_EQ(Engine::PlayerPrefs::GetString(BaseAnalyticsManager::USER_PROPERTIES_KEY), R"({"hidden":"h"})");
}

TEST_F(BaseAnalyticsManagerTest, SavedPropertiesWithLoggedChangesSendTheirEventAtEveryStart) {
    Remote("OST_user_property_configs", R"({"store":{"isProperty":true,"logChanges":true}})");
    for (int run = 0; run < 2; ++run) {
        // Plays the part of a new start: static state is forgotten while the preferences written
        // by the first pass remain.
        BaseAnalyticsManager::ResetForTests();
        ReadyWhenToldBackend backend;
        if (run == 0) {
            backend.ready = true;
            backend.Init();
            backend.SetUserProperty("store", "play");
            backend.calls.clear();
            continue;
        }
        // `Init` runs before `ready` here, so the saved property goes through the queue. The
        // property table is empty after the reset, so "play" counts as a change and its event is
        // sent again.
        backend.Init();
        backend.ready = true;
        backend.SubmitQueuedObjects();
        EXPECT_EQ(backend.calls, (std::vector<std::string>{R"(event UP_changed_store value: "play")",
                                                           "property store=play"}));
    }
}

TEST_F(BaseAnalyticsManagerTest, UnreadableSavedPropertiesGiveNone) {
    // Covers an empty text, text that is not JSON, an array, an object cut short and a JSON
    // string. None may throw or yield an entry.
    for (const char* text : {"", "not json", "[1,2]", "{\"a\":", "\"text\""}) {
        Engine::PlayerPrefs::SetString(BaseAnalyticsManager::USER_PROPERTIES_KEY, text);
        EXPECT_EQ(BaseAnalyticsManager::GetSavedUserProperties().Count(), 0) << text;
    }
    // "b" is stored before "a" so that the check below tells stored order from sorted order.
    Engine::PlayerPrefs::SetString(BaseAnalyticsManager::USER_PROPERTIES_KEY, R"({"b":"2","a":"1"})");
    const auto saved = BaseAnalyticsManager::GetSavedUserProperties();
    ASSERT_EQ(saved.Count(), 2);
    EXPECT_EQ(saved.begin()->Key, "b");
}

TEST_F(BaseAnalyticsManagerTest, EventSentListenersAreKeptByNameAndIsolated) {
    std::vector<std::string> heard;
    const BaseAnalyticsManager::EventSentListener record([&](std::span<const EventParam> parameters) {
        heard.push_back("record " + std::to_string(parameters.size()));
    });
    const BaseAnalyticsManager::EventSentListener failing(
        [](std::span<const EventParam>) { throw System::InvalidOperationException("listener"); });
    // The failing listener is added first, so `record` is heard only if the exception does not end
    // the chain.
    BaseAnalyticsManager::AddEventSentListener("e", failing);
    BaseAnalyticsManager::AddEventSentListener("e", record);
    BaseAnalyticsManager::RemoveEventSentListener("unknown", record);

    ReadyWhenToldBackend backend;
    backend.ready = true;
    const EventParam parameters[] = {EventParam("a", 1), EventParam("b", 2)};
    EXPECT_NO_THROW(backend.LogEvent("e", parameters));
    EXPECT_NO_THROW(backend.LogEvent("e"));
    EXPECT_EQ(heard, (std::vector<std::string>{"record 2", "record 0"}));
    // The failure is logged at each of the two events, as a listener that throws stays registered.
    EXPECT_EQ(_console.ErrorLines().size(), 2u);

    BaseAnalyticsManager::RemoveEventSentListener("e", failing);
    EXPECT_TRUE(BaseAnalyticsManager::HasEventSentListeners("e"));
    BaseAnalyticsManager::RemoveEventSentListener("e", record);
    EXPECT_FALSE(BaseAnalyticsManager::HasEventSentListeners("e"));
}

TEST_F(BaseAnalyticsManagerTest, ImpressionCountsAreStoredPerFormat) {
    EXPECT_EQ(BaseAnalyticsManager::GetImpressionCount(Monetization::AdType::Inter), 0);
    // Counts are raised by format name but read by `AdType`, so both must lead to the same
    // preference key, the prefix followed by "Inter".
    BaseAnalyticsManager::IncreaseImpressionCount("Inter");
    BaseAnalyticsManager::IncreaseImpressionCount("Inter");
    EXPECT_EQ(BaseAnalyticsManager::IncreaseImpressionCount("Inter"), 3);
    EXPECT_EQ(BaseAnalyticsManager::GetImpressionCount(Monetization::AdType::Inter), 3);
    EXPECT_EQ(BaseAnalyticsManager::GetImpressionCount(Monetization::AdType::Rewarded), 0);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("OST.ImpressionCount.Inter"), 3);
}

TEST_F(BaseAnalyticsManagerTest, UserIdReportsReachTheBackendUntilItIsGone) {
    {
        ReadyWhenToldBackend backend;
        backend.ready = true;
        backend.Init();
        UserIdentification::RaiseUserIdForTests("u1", false);
        EXPECT_EQ(backend.calls, (std::vector<std::string>{"user_id u1"}));
    }
    // The destroyed backend took its listener with it.
    EXPECT_NO_THROW(UserIdentification::RaiseUserIdForTests("u2", true));
}

}  // namespace
}  // namespace Zorv::Ostrel::GameData::Internal
