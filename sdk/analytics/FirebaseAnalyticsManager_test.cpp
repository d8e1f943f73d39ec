/*
 * Runs the manager through Analytics against a test SDK that records what it receives, then
 * compares those records and the console lines with the expected text. Calls made before Start are
 * held, and Start initializes and runs frames so that they are replayed. The tests cover replay
 * order, value types, debug builds, consent and a failed dependency check. Static state is reset
 * around each test, and the debug flag is put back with it.
 */
#include "sdk/analytics/FirebaseAnalyticsManager.h"

#if defined(OSTREL_WITH_SDKS_ANALYTICS)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "runtime/Exception.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/EventRate.h"
#include "sdk/analytics/FirebaseSDK.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/Initializer.h"
#include "sdk/core/Log.h"
#include "sdk/core/UserData.h"
#include "sdk/privacy/TCFManager.h"
#include "sdks/analytics/RecordReader.h"
#include "sdks/analytics/StandInTest.h"
#include "sdks/analytics/TestControl.h"

namespace Zorv::Ostrel::Data {
namespace {

using GameData::Analytics;
using GameData::EventParam;
using Privacy::TCFManager;
using Privacy::TCFVendorConsentStatus;
using Sdks::Analytics::RecordReader;
using Sdks::Analytics::TestControl;

// "kind name" plus "param:type=value" for each parameter, or the consent's type=status.
std::vector<std::string> Written() {
    std::vector<std::string> lines;
    for (const auto& record : RecordReader::Events()) {
        // Name and id are joined without a separator because the records compared here fill only
        // one of them: "event first" has a name, "user_id new" an id.
        std::string line = record.kind + " " + record.name + record.id;
        if (record.kind == "user_property") line += "=" + record.value.value_or("<none>");
        if (record.kind == "consent") line += record.type + "=" + record.status;
        for (const auto& parameter : record.params) {
            line += " " + parameter.name + ":" + std::string(parameter.TypeName()) + "=";
            std::visit(
                [&](const auto& value) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
                        line += value;
                    else
                        line += System::ToText(value);
                },
                parameter.value);
        }
        lines.push_back(line);
    }
    return lines;
}

class FirebaseAnalyticsManagerTest : public Sdks::Analytics::StandInTest {
protected:
    void SetUp() override {
        // The base set-up runs first because the preferences below are created inside its folder.
        StandInTest::SetUp();
        std::filesystem::create_directories(_folder / "prefs");
        Engine::PlayerPrefs::Open((_folder / "prefs").string());
        Reset();
        // Installed after Reset, since that also resets Analytics.
        Analytics::SetInstanceForTests(std::make_unique<FirebaseAnalyticsManager>());
    }
    void TearDown() override {
        // Reset runs while the preferences are still open, as it does in SetUp. They are closed
        // before the base class tears down.
        Reset();
        Engine::PlayerPrefs::Close();
        StandInTest::TearDown();
    }
    void Reset() {
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        Analytics::ResetForTests();
        FirebaseSDK::ResetForTests();
        TCFManager::ResetForTests();
        GameData::RemoteConfigManager::ResetForTests();
        // The hub keeps listeners of earlier tests; start each test without them.
        Core::BaseMonoManager::ResetForTests();
        Core::UserData::ResetForTests();
        Core::Log::ResetForTests();
        Core::Log::SetLogRate(Core::LogLevel::Info);
        Core::Internal::Initializer::IsDebug = _debug;
    }
    // Init alone is not enough for the tests: they read results after three more frames, by which
    // time the held calls have been replayed.
    void Start() {
        Analytics::Init();
        Frames(3);
    }
    std::vector<std::string> InfoWith(std::string_view text) const {
        std::vector<std::string> found;
        for (const std::string& line : _console.InfoLines()) {
            // Only the first line of a console entry is kept, so text after a line break does not
            // enter the comparison. Without a break the whole entry is kept.
            if (line.find(text) != std::string::npos) found.push_back(line.substr(0, line.find('\n')));
        }
        return found;
    }

    // Takes the flag's value when the fixture is built, and Reset writes it back. A test that
    // changes the mode sets this field too.
    bool _debug = Core::Internal::Initializer::IsDebug;
};

TEST_F(FirebaseAnalyticsManagerTest, HeldItemsReachTheSdkInReplayOrderEachSampledAtReplay) {
    Admin::RemoteConfigPanel::ModifiedParametersDict().Set(std::string("OST_user_property_configs"),
                                                           std::string(R"({"level":{"isProperty":true}})"));
    Analytics::SetUserProperty("level", "3");
    // Only one user id is held, so "new" below replaces "old" and a single user_id record is
    // expected.
    Analytics::Instance().SetUserId("old");
    Analytics::LogEvent("first");
    Analytics::LogEvent("second", {EventParam("n", 2)});
    Analytics::Instance().SetUserId("new");
    Analytics::LogEvent("third", {EventParam("t", "x")});
    // The zero rate arrives after "second" was logged but before replay. That the event is dropped
    // shows that sampling waits for the replay.
    Admin::RemoteConfigPanel::ModifiedParametersDict().Set(std::string("OST_event_sample_rate"),
                                                           std::string(R"({"second":0})"));
    GameData::Internal::EventRate::SetRates();
    EXPECT_TRUE(Written().empty());

    Start();
    // Replay goes by kind and not by call order: the property, then the id, then the events in the
    // order they were logged. That is why "user_id new" precedes "first", although it was set
    // later.
    EXPECT_EQ(Written(),
              (std::vector<std::string>{"user_property level=3", "user_id new", "event first",
                                        "event third t:text=x", "user_property installation_id=<none>"}));
    // One skipped and two logged events account for the three that were held.
    EXPECT_EQ(InfoWith("Skipped logging event").size(), 1u);
    EXPECT_EQ(InfoWith("Event is logged").size(), 2u);
}

TEST_F(FirebaseAnalyticsManagerTest, ValuesKeepTheirKindAndNullParametersAreOnlyLogged) {
    Start();
    std::vector<std::string> heard;
    const GameData::Internal::BaseAnalyticsManager::EventSentListener listener(
        [&](std::span<const EventParam> parameters) { heard.push_back(std::to_string(parameters.size())); });
    // This listener is added first, so the test shows that its exception neither keeps the next
    // listener from running nor reaches the caller of LogEvent.
    const GameData::Internal::BaseAnalyticsManager::EventSentListener failing(
        [](std::span<const EventParam>) { throw System::InvalidOperationException("listener"); });
    Analytics::AddEventSentListener("kinds", failing);
    Analytics::AddEventSentListener("kinds", listener);
    // Start has already written records, so the event is counted from here.
    const std::size_t before = Written().size();
    EXPECT_NO_THROW(Analytics::LogEvent(
        "kinds",
        {EventParam("i", 7), EventParam("l", std::int64_t{1} << 40), EventParam("f", 0.5f),
         EventParam("d", 0.25), EventParam("s", "text"), EventParam("b", true), EventParam("x", nullptr)}));
    const auto written = Written();
    ASSERT_EQ(written.size(), before + 1);
    // Six of the seven parameters arrive: the bool as the text "True", and the null one not at
    // all.
    EXPECT_EQ(written.back(),
              "event kinds i:int=7 l:int=1099511627776 f:float=0.5 d:float=0.25 s:text=text b:text=True");
    EXPECT_EQ(InfoWith("Event is logged: kinds"),
              std::vector<std::string>{
                  R"(OSTREL/DATA: Event is logged: kinds (["i: 7","l: 1099511627776","f: 0.5",)"
                  R"("d: 0.25","s: \"text\"","b: True","x: null"]))"});
    // The listener counts seven, because it is given the caller's list before nulls are removed.
    EXPECT_EQ(heard, std::vector<std::string>{"7"});
}

TEST_F(FirebaseAnalyticsManagerTest, ADebugBuildLogsButNeitherSendsNorTellsListeners) {
    // The field is changed with the global flag, so that a Reset would keep debug mode instead of
    // ending it.
    _debug = true;
    Core::Internal::Initializer::IsDebug = true;
    Start();
    int heard = 0;
    Analytics::AddEventSentListener("x", GameData::Internal::BaseAnalyticsManager::EventSentListener(
                                             [&](std::span<const EventParam>) { ++heard; }));
    const std::size_t before = Written().size();
    Analytics::LogEvent("x", {EventParam("id", 7)});
    EXPECT_EQ(Written().size(), before);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(InfoWith("Event is logged: x"),
              std::vector<std::string>{R"(OSTREL/DATA: Event is logged: x (["id: 7"]))"});
    // The Reset in TearDown copies this value to the global flag, which ends debug mode for later
    // tests.
    _debug = false;
}

TEST_F(FirebaseAnalyticsManagerTest, ConsentReachesTheSdkOnlyAfterTheNoticeAndOnceBothAreKnown) {
    Start();
    // Both answers are known here, but the notice does not yet count as shown, so the service log
    // keeps both consents blank. The same call after the flag is set does take effect.
    TCFManager::RaiseConsentChangedForTests(TCFVendorConsentStatus::Accepted, TCFVendorConsentStatus::Denied);
    EXPECT_EQ(Analytics::GetServiceLog(), "initialized: True\nad consent: \nanalytics consent: ");
    TCFManager::SetHasBeenShownBeforeForTests(true);
    TCFManager::RaiseConsentChangedForTests(TCFVendorConsentStatus::Accepted, TCFVendorConsentStatus::Denied);
    std::vector<std::string> consent;
    // Start leaves other records as well, so only the consent lines are compared.
    for (const std::string& line : Written()) {
        if (line.starts_with("consent")) consent.push_back(line);
    }
    // The first status covers the three advertising entries, and the second covers
    // analytics_storage alone. Using opposite values shows that they are not swapped.
    EXPECT_EQ(consent, (std::vector<std::string>{"consent ad_storage=granted", "consent ad_user_data=granted",
                                                 "consent ad_personalization=granted",
                                                 "consent analytics_storage=denied"}));
    EXPECT_EQ(Analytics::GetServiceLog(),
              "initialized: True\nad consent: Granted\nanalytics consent: Denied");
}

TEST_F(FirebaseAnalyticsManagerTest, AFailedDependencyCheckSendsNothingAndEmptiesTheQueues) {
    // Set before Start, because the dependency check is part of the initialization that runs
    // there.
    TestControl::SetDependencyStatus(Sdks::Analytics::DependencyStatus::Failed);
    Analytics::LogEvent("before");
    Start();
    // Logged after the failure, this event must not be left in the queue, since no replay would
    // follow. The two expectations below cover it together with "before".
    Analytics::LogEvent("after");
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(GameData::Internal::BaseAnalyticsManager::QueuedEvents().empty());
    bool reported = false;
    for (const std::string& line : _console.ErrorLines()) {
        reported |= line.find("Could not resolve all Firebase dependencies: Failed") != std::string::npos;
    }
    EXPECT_TRUE(reported);
    // Init has run, yet the state stays False because the dependency check failed.
    EXPECT_EQ(Analytics::GetServiceLog(), "initialized: False\nad consent: \nanalytics consent: ");
}

}  // namespace
}  // namespace Zorv::Ostrel::Data

#endif
