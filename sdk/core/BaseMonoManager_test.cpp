/*
 * Tests the hub against the engine's simulated world: when it is created, how duplicates and list
 * changes during a relay behave, the pause gate, and a listener that throws. Listeners records
 * each call as text, so one vector shows both order and count. A hub takes part in callbacks only
 * after a BeginFrame, so tests that deliver notices by hand start a frame first, while Frame runs
 * the whole sequence.
 */
#include "sdk/core/BaseMonoManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "sdk/core/Log.h"
#include "sdk/core/MonoManagerPlaceholder.h"

namespace Zorv::Ostrel::Core {
namespace {

struct Listeners {
    std::vector<std::string> calls;
    BaseMonoManager* hub = nullptr;
    void OnFrame() { calls.push_back("frame"); }
    // Changes the update list while that list is being relayed, which is what the snapshot test
    // needs.
    void OnOther() {
        calls.push_back("other");
        BaseMonoManager::RemoveUpdateListener(RT_METHOD(this, Listeners, OnFrame));
        BaseMonoManager::AddUpdateListener(RT_METHOD(this, Listeners, OnLate));
    }
    void OnLate() { calls.push_back("late"); }
    void OnPause(bool paused) { calls.push_back(paused ? "true" : "false"); }
    void OnBroken() { throw System::InvalidOperationException("every frame"); }
};

class BaseMonoManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::World::Reset(); }
    void TearDown() override {
        // The listeners point into this fixture, so the static lists must be emptied before it is
        // destroyed, or the next test would call into a dead object.
        BaseMonoManager::ResetForTests();
        Engine::World::Reset();
    }

    // One frame's worth of the engine's callbacks on the hub.
    static void Frame() {
        Engine::World::BeginFrame();
        Engine::World::RunStart();
        Engine::World::RunUpdate();
        Engine::World::EndFrame();
    }

    Listeners _listeners;
    Engine::Console::Capture _console;
};

TEST_F(BaseMonoManagerTest, AddingCreatesTheKeptHubAndRemovingNeverDoes) {
    // Removing from an empty list with no hub alive must be harmless and leave no hub behind.
    BaseMonoManager::RemoveUpdateListener(RT_METHOD(&_listeners, Listeners, OnFrame));
    EXPECT_FALSE(BaseMonoManager::Instance());
    BaseMonoManager::AddUpdateListener(RT_METHOD(&_listeners, Listeners, OnFrame));
    // A fatal check, because the next statement dereferences the hub.
    ASSERT_TRUE(BaseMonoManager::Instance());
    const Engine::GameObject& hub = BaseMonoManager::Instance()->GetGameObject();
    EXPECT_EQ(hub.Name(), "Zorv.Ostrel.Core.BaseMonoManager");
    // The concrete type matters: BaseMonoManager does not override the pause callback, so pause
    // notices depend on the placeholder.
    EXPECT_TRUE(Engine::RefCast<MonoManagerPlaceholder>(BaseMonoManager::Instance()));
}

TEST_F(BaseMonoManagerTest, DuplicatesRunTwiceAndARelayWorksOnASnapshot) {
    BaseMonoManager::AddUpdateListener(RT_METHOD(&_listeners, Listeners, OnFrame));
    BaseMonoManager::AddUpdateListener(RT_METHOD(&_listeners, Listeners, OnFrame));
    BaseMonoManager::AddUpdateListener(RT_METHOD(&_listeners, Listeners, OnOther));
    Frame();
    // OnOther removed one OnFrame and added OnLate: neither changes this relay.
    EXPECT_EQ(_listeners.calls, (std::vector<std::string>{"frame", "frame", "other"}));
    _listeners.calls.clear();
    // After the first frame the list holds OnFrame, OnOther, OnLate, since one of the two OnFrame
    // entries was removed. Taking OnOther out leaves "frame", "late" for the second frame.
    BaseMonoManager::RemoveUpdateListener(RT_METHOD(&_listeners, Listeners, OnOther));
    Frame();
    EXPECT_EQ(_listeners.calls, (std::vector<std::string>{"frame", "late"}));
}

TEST_F(BaseMonoManagerTest, PauseGateDropsResumesBeforeTheFirstPause) {
    // Each case pairs the notices delivered with those expected to pass. In the last one the early
    // resume is dropped, and the second pause in a row still passes, because the gate does not
    // filter repeats.
    const struct {
        std::vector<bool> notices;
        std::vector<std::string> relayed;
    } cases[] = {
        {{false}, {}},
        {{true, false, true}, {"true", "false", "true"}},
        {{false, true, true}, {"true", "true"}},
    };
    for (const auto& c : cases) {
        // A new hub for each case, since an open gate would otherwise carry over into the next
        // one.
        BaseMonoManager::ResetForTests();
        _listeners.calls.clear();
        BaseMonoManager::AddPauseListener(RT_METHOD(&_listeners, Listeners, OnPause));
        Engine::World::BeginFrame();  // the new hub joins the frame's behaviours
        for (bool paused : c.notices) Engine::World::DeliverPause(paused);
        EXPECT_EQ(_listeners.calls, c.relayed);
    }
}

TEST_F(BaseMonoManagerTest, ARecreatedHubStartsWithTheGateClosedAndKeepsTheLists) {
    BaseMonoManager::AddPauseListener(RT_METHOD(&_listeners, Listeners, OnPause));
    Engine::World::BeginFrame();
    Engine::World::DeliverPause(true);
    Engine::Object::DestroyImmediate(&BaseMonoManager::Instance()->GetGameObject());
    EXPECT_FALSE(BaseMonoManager::Instance());
    BaseMonoManager::AddFocusListener(System::Action<bool>([](bool) {}));  // any add makes a new hub
    Engine::World::BeginFrame();
    // The new component has seen no pause yet, so this resume is dropped and the pause after it
    // passes. With the pause relayed by the first hub that makes two "true" entries, heard by a
    // listener that was added only once.
    Engine::World::DeliverPause(false);
    Engine::World::DeliverPause(true);
    EXPECT_EQ(_listeners.calls, (std::vector<std::string>{"true", "true"}));
}

TEST_F(BaseMonoManagerTest, AListenerThrowingEveryFrameIsLoggedEveryFrameAndKept) {
    const LogLevel level = Log::Level();
    Log::SetLogRate(LogLevel::Error);
    BaseMonoManager::AddUpdateListener(RT_METHOD(&_listeners, Listeners, OnBroken));
    BaseMonoManager::AddUpdateListener(RT_METHOD(&_listeners, Listeners, OnFrame));
    Frame();
    Frame();
    Log::SetLogRate(level);
    // One throw per frame over two frames gives two lines. OnFrame stands after the throwing
    // listener and still ran both times.
    EXPECT_EQ(_console.ErrorLines().size(), 2u);
    EXPECT_EQ(_listeners.calls, (std::vector<std::string>{"frame", "frame"}));
}

TEST_F(BaseMonoManagerTest, EmptyFocusAndQuitRelaysRun) {
    BaseMonoManager::CreateInstance();
    Engine::World::BeginFrame();
    Engine::World::DeliverFocus(true);
    Engine::World::SendQuit();
    EXPECT_TRUE(_console.ErrorLines().empty());
}

}  // namespace
}  // namespace Zorv::Ostrel::Core
