/*
 * Drives the connection poll frame by frame with a set network state and a controlled clock.
 * Remote configuration is supplied through the admin panel's dictionary of modified parameters,
 * which must be filled before Init because the interval is read there. StepFrames moves time and
 * raises the hub's update list, through which PeriodicUpdater reaches the poll. Heard records the
 * values a listener receives and, when given a shared vector, the order across several listeners.
 */
#include "sdk/core/ConnectionListener.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "runtime/Exception.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/core/AppPauseTracker.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/PeriodicUpdater.h"

namespace Zorv::Ostrel::Core {
namespace {

using Engine::NetworkReachability;

// Sums of this step carry no rounding error, so tests can name the exact frame of a poll: with 5
// seconds, frame 319 is still silent and frame 320 polls.
constexpr float kFrame = 1.0f / 64.0f;  // binary-exact: 64 frames make one second

struct Heard {
    // Null when a test does not care about the order between listeners.
    std::vector<std::string>* order;
    std::string name;
    std::vector<bool> values;
    void On(bool reachable) {
        values.push_back(reachable);
        if (order != nullptr) order->push_back(name);
    }
    // The action points at this object, so it must stay alive for as long as the listener can be
    // called.
    System::Action<bool> Listener() { return RT_METHOD(this, Heard, On); }
};

class ConnectionListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        Engine::SceneManager::Reset();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        Log::ResetForTests();
        Log::SetLogRate(LogLevel::Error);
        // Init reads the network at once, so a test that sets nothing else starts from a reachable
        // state.
        SetReachable(true);
    }
    void TearDown() override {
        ConnectionListener::ResetForTests();
        PeriodicUpdater::ResetForTests();
        AppPauseTracker::SetPauseReasonForTests(PauseReason::None);
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        // An empty optional withdraws the reachability that the tests set.
        Engine::Application::SetInternetReachability(std::nullopt);
        Engine::SceneManager::Reset();
        Engine::Time::Reset();
        Log::ResetForTests();
    }

    static void SetReachable(bool reachable) {
        Engine::Application::SetInternetReachability(reachable ? NetworkReachability::ViaLocalNetwork
                                                               : NetworkReachability::NotReachable);
    }
    static void StepFrames(int count) {
        for (int i = 0; i < count; ++i) {
            // Time moves before the update is raised, so listeners in that update already see the
            // new frame's time.
            Engine::Time::BeginFrame(kFrame);
            BaseMonoManager::RaiseUpdate();
        }
    }
    static void LoadScene(const char* name) {
        Engine::SceneManager::LoadScene(name);
        // LoadScene only queues the load; the old scene is unloaded, and its handlers run, in this
        // call.
        Engine::SceneManager::PerformPendingLoad();
    }

    Engine::Console::Capture _console;
};

TEST_F(ConnectionListenerTest, PollIntervalComesFromRemoteConfiguration) {
    // Text that yields no object falls back to 5 as a whole, while an object without "interval" is
    // read and keeps the member's default of 5. A number written as text, "3", is accepted as 3.
    const struct {
        const char* what;
        std::optional<std::string> text;
        int seconds;
    } cases[] = {
        {"absent", std::nullopt, 5},
        {"two seconds", std::string("{\"interval\":2}"), 2},
        {"empty object", std::string("{}"), 5},
        {"not JSON", std::string("junk"), 5},
        {"null", std::string("null"), 5},
        {"an array", std::string("[2]"), 5},
        {"interval as number text", std::string("{\"interval\":\"3\"}"), 3},
        {"unknown member only", std::string("{\"period\":2}"), 5},
    };
    for (const auto& c : cases) {
        // Also drops the listener bound to the previous round's Heard, which no longer exists when
        // Init notifies again.
        ConnectionListener::ResetForTests();
        PeriodicUpdater::ResetForTests();
        Engine::Time::Reset();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        if (c.text.has_value()) {
            Admin::RemoteConfigPanel::ModifiedParametersDict().Set(
                std::string(ConnectionListener::REMOTE_CONFIG_KEY), *c.text);
        }
        SetReachable(true);
        ConnectionListener::Init();
        EXPECT_EQ(ConnectionListener::Params().interval, c.seconds) << c.what;

        // The change is heard at the first poll, one interval after Init.
        SetReachable(false);
        // Added after Init, so the initial true is not recorded and the first entry can only come
        // from a poll.
        Heard heard{nullptr, "p", {}};
        ConnectionListener::AddPersistentListener(heard.Listener());
        // Stops one frame short of the interval: for 2 seconds that is 127 silent frames, and the
        // 128th polls.
        StepFrames(c.seconds * 64 - 1);
        EXPECT_TRUE(heard.values.empty()) << c.what;
        EXPECT_TRUE(ConnectionListener::Reachable()) << c.what;
        StepFrames(1);
        EXPECT_EQ(heard.values, (std::vector<bool>{false})) << c.what;
        EXPECT_FALSE(ConnectionListener::Reachable()) << c.what;
    }
}

TEST_F(ConnectionListenerTest, IntervalOfZeroOrLessPollsEveryFrame) {
    for (const char* text : {"{\"interval\":0}", "{\"interval\":-3}"}) {
        ConnectionListener::ResetForTests();
        PeriodicUpdater::ResetForTests();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Set(
            std::string(ConnectionListener::REMOTE_CONFIG_KEY), std::string(text));
        SetReachable(true);
        ConnectionListener::Init();
        Heard heard{nullptr, "p", {}};
        ConnectionListener::AddPersistentListener(heard.Listener());
        // The state flips before each single frame, so every poll meets a change. A poll that
        // skipped either frame would leave an entry out.
        SetReachable(false);
        StepFrames(1);
        SetReachable(true);
        StepFrames(1);
        EXPECT_EQ(heard.values, (std::vector<bool>{false, true})) << text;
    }
}

// Later fetches must not change the rate: it is read once, at Init.
TEST_F(ConnectionListenerTest, IntervalIsReadOncePerRun) {
    // Nothing is configured yet, so this run polls every 5 seconds.
    ConnectionListener::Init();
    Admin::RemoteConfigPanel::ModifiedParametersDict().Set(std::string(ConnectionListener::REMOTE_CONFIG_KEY),
                                                           std::string("{\"interval\":1}"));
    Heard heard{nullptr, "p", {}};
    ConnectionListener::AddPersistentListener(heard.Listener());
    SetReachable(false);
    // Four seconds are 256 frames. Had the later value of 1 been taken up, several polls would
    // have reported the loss by now; the next 64 frames complete the fifth second.
    StepFrames(4 * 64);
    EXPECT_TRUE(heard.values.empty());
    StepFrames(64);
    EXPECT_EQ(heard.values, (std::vector<bool>{false}));
}

TEST_F(ConnectionListenerTest, InitTellsBothListsOnceThenOnlyChangesAreHeard) {
    std::vector<std::string> order;
    Heard scoped{&order, "scoped", {}};
    Heard persistent{&order, "persistent", {}};
    // Added first, yet called after the scoped list.
    ConnectionListener::AddPersistentListener(persistent.Listener());
    ConnectionListener::AddListener(scoped.Listener());
    // The network is already set as reachable, but nothing has read it before Init.
    EXPECT_FALSE(ConnectionListener::Reachable());

    ConnectionListener::Init();
    EXPECT_TRUE(ConnectionListener::Reachable());
    EXPECT_EQ(order, (std::vector<std::string>{"scoped", "persistent"}));

    StepFrames(5 * 64 * 3);  // three polls, nothing changed
    EXPECT_EQ(order.size(), 2u);

    SetReachable(false);
    StepFrames(5 * 64);
    // One change adds exactly one call per list, again with the scoped list first.
    EXPECT_EQ(order, (std::vector<std::string>{"scoped", "persistent", "scoped", "persistent"}));
    EXPECT_EQ(scoped.values, (std::vector<bool>{true, false}));
    EXPECT_EQ(persistent.values, (std::vector<bool>{true, false}));
}

TEST_F(ConnectionListenerTest, CarrierCountsAsReachable) {
    Engine::Application::SetInternetReachability(NetworkReachability::ViaCarrier);
    ConnectionListener::Init();
    EXPECT_TRUE(ConnectionListener::Reachable());
    SetReachable(false);
    // The reset keeps the network state but drops the stored answer, so the second Init has to
    // take its own reading. Together the two halves show that the carrier state is told apart from
    // no connection.
    ConnectionListener::ResetForTests();
    ConnectionListener::Init();
    EXPECT_FALSE(ConnectionListener::Reachable());
}

TEST_F(ConnectionListenerTest, AFlapBetweenPollsCallsNobody) {
    ConnectionListener::Init();
    Heard heard{nullptr, "p", {}};
    ConnectionListener::AddPersistentListener(heard.Listener());
    // The network is lost at 1 second and back at 3, both before the poll at frame 320. The steps
    // add up to 330 frames, so that poll has run, found true as stored, and notified nobody.
    StepFrames(64);
    SetReachable(false);
    StepFrames(2 * 64);
    SetReachable(true);
    StepFrames(2 * 64 + 10);  // past the poll at 5 s
    EXPECT_TRUE(heard.values.empty());
    EXPECT_TRUE(ConnectionListener::Reachable());
}

TEST_F(ConnectionListenerTest, PollsWhilePausedForAnyReason) {
    ConnectionListener::Init();
    // Two reasons are set at once; the poll is registered to run through all of them, so it still
    // notices the loss.
    AppPauseTracker::SetPauseReasonForTests(PauseReason::Interstitial | PauseReason::User);
    SetReachable(false);
    StepFrames(5 * 64);
    EXPECT_FALSE(ConnectionListener::Reachable());
}

TEST_F(ConnectionListenerTest, SceneUnloadDropsOnlyScopedListeners) {
    Engine::SceneManager::RegisterScene("First", [] {});
    Engine::SceneManager::RegisterScene("Second", [] {});
    // A scene must already be loaded for the next load to unload one and so trigger the emptying
    // of the scoped list.
    LoadScene("First");
    ConnectionListener::Init();
    Heard scoped{nullptr, "s", {}};
    Heard persistent{nullptr, "p", {}};
    ConnectionListener::AddListener(scoped.Listener());
    ConnectionListener::AddPersistentListener(persistent.Listener());

    LoadScene("Second");
    SetReachable(false);
    // The change comes after the unload: the persistent listener hears it, and the scoped one is
    // gone although nobody removed it.
    StepFrames(5 * 64);
    EXPECT_TRUE(scoped.values.empty());
    EXPECT_EQ(persistent.values, (std::vector<bool>{false}));
    EXPECT_FALSE(ConnectionListener::Reachable());
}

TEST_F(ConnectionListenerTest, ListenersAreMulticastAndAThrowingOneStopsNobody) {
    ConnectionListener::Init();
    Heard heard{nullptr, "p", {}};
    ConnectionListener::AddListener(
        System::Action<bool>([](bool) { throw System::InvalidOperationException("x"); }));
    ConnectionListener::AddListener(heard.Listener());
    ConnectionListener::AddListener(heard.Listener());
    ConnectionListener::AddPersistentListener(heard.Listener());
    ConnectionListener::RemovePersistentListener(heard.Listener());
    // Removing takes out one entry, not all equal ones. The scoped list goes from thrower, heard,
    // heard to thrower, heard, and the persistent list is empty, so a single false is expected.
    ConnectionListener::RemoveListener(heard.Listener());

    SetReachable(false);
    StepFrames(5 * 64);
    EXPECT_EQ(heard.values, (std::vector<bool>{false}));
    // The throwing listener runs first and costs one logged error, while the listener behind it is
    // still called.
    EXPECT_EQ(_console.ErrorLines().size(), 1u);
}

}  // namespace
}  // namespace Zorv::Ostrel::Core
