#include "sdk/core/CoroutineManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace Zorv::Ostrel::Core::Internal {
namespace {

constexpr float kFrame = 1.0f / 64.0f;

class CoroutineManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::SceneManager::RegisterScene("Empty", [] {});
        _host.Boot();
    }
    void TearDown() override {
        _host.Shutdown();
        CoroutineManager::ResetForTests();
        Engine::World::Reset();
        Engine::Time::Reset();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kFrame);
    }
    System::Action<> Record() {
        return System::Action<>([this] { _ranAt.push_back(Engine::Time::FrameCount()); });
    }

    Engine::ManualClock _clock{kFrame};
    Engine::HeadlessHost _host{_clock};
    std::vector<std::int64_t> _ranAt;
    Engine::Console::Capture _console;
};

TEST_F(CoroutineManagerTest, DelayedCallsRunInTheExpectedFrame) {
    const struct {
        const char* label;
        int frames;
        std::int64_t expectedOffset;  // frames after the start; 0 means inside the call
    } cases[] = {{"minus one", -1, 0}, {"zero", 0, 0}, {"one", 1, 1}, {"three", 3, 3}};
    for (const auto& c : cases) {
        _ranAt.clear();
        const std::int64_t start = Engine::Time::FrameCount();
        CoroutineManager::InvokeAfterFrames(Record(), c.frames);
        if (c.expectedOffset == 0) {
            EXPECT_EQ(_ranAt, std::vector<std::int64_t>{start}) << c.label;
        }
        Frames(4);
        EXPECT_EQ(_ranAt, std::vector<std::int64_t>{start + c.expectedOffset}) << c.label;
    }
}

TEST_F(CoroutineManagerTest, RealTimeDelaysIgnoreTheTimeScale) {
    const std::int64_t start = Engine::Time::FrameCount();
    CoroutineManager::InvokeAfterSecondsRealtime(Record(), 0.0f);
    EXPECT_TRUE(_ranAt.empty());  // never inside the call
    Frames(1);
    EXPECT_EQ(_ranAt, std::vector<std::int64_t>{start + 1});
    _ranAt.clear();
    Engine::Time::SetTimeScale(0.0f);
    int value = 0;
    CoroutineManager::InvokeAfterSecondsRealtime<int>(System::Action<int>([&value](int v) { value = v; }), 7,
                                                      0.5f);
    CoroutineManager::InvokeAfterSecondsRealtime(Record(), 0.5f);
    Frames(31);
    EXPECT_TRUE(_ranAt.empty());
    Frames(1);  // 32 frames of 1/64 s
    EXPECT_EQ(_ranAt.size(), 1u);
    EXPECT_EQ(value, 7);
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(CoroutineManagerTest, StopBeforeTheDelayMeansNever) {
    Engine::RoutineHandle handle = CoroutineManager::InvokeAfterFrames(Record(), 2);
    CoroutineManager::Stop(handle);
    Frames(3);
    EXPECT_TRUE(_ranAt.empty());
    EXPECT_TRUE(handle.IsDone());
}

TEST_F(CoroutineManagerTest, DestroyingTheHostEndsItsRoutinesAndTheNextUseMakesANewOne) {
    Engine::RoutineHandle handle = CoroutineManager::InvokeAfterFrames(Record(), 2);
    Engine::GameObject* first = &CoroutineManager::Instance().GetGameObject();
    EXPECT_EQ(first->Name(), "CoroutineManager");
    Engine::Object::Destroy(first);
    Frames(3);
    EXPECT_TRUE(_ranAt.empty());
    EXPECT_TRUE(handle.IsDone());
    CoroutineManager::InvokeAfterFrames(Record(), 0);
    EXPECT_EQ(_ranAt.size(), 1u);
    EXPECT_EQ(CoroutineManager::Instance().GetGameObject().Name(), "CoroutineManager");
}

}  // namespace
}  // namespace Zorv::Ostrel::Core::Internal
