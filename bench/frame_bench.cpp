// One engine frame with 1,000 behaviours (empty Update) and 1,000 routines waiting a frame each, against
// calling 2,000 std::functions; and an empty dispatcher drain against a recursive mutex round trip.
// `--check` runs the same frames untimed with counting behaviours and routines and checks that each frame
// updated every behaviour and stepped every routine once, and that a drain runs what was queued.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "engine/routine/Routine.h"
#include "runtime/TypeBuilder.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/MainThreadDispatcher.h"

namespace {

class EmptyBehaviour : public Engine::Behaviour {
public:
    RT_CLASS(EmptyBehaviour);
    EmptyBehaviour() = default;

protected:
    void Update() override {}
};

RT_DEFINE_TYPE(EmptyBehaviour, "Bench.EmptyBehaviour", "Bench") { type.Base<Engine::Behaviour>(); }

// Counts its updates, for the check; the timed frame uses the empty one.
class CountingBehaviour : public Engine::Behaviour {
public:
    RT_CLASS(CountingBehaviour);
    CountingBehaviour() = default;
    static inline long updates = 0;

protected:
    void Update() override { ++updates; }
};

RT_DEFINE_TYPE(CountingBehaviour, "Bench.CountingBehaviour", "Bench") { type.Base<Engine::Behaviour>(); }

Engine::Routine EveryFrame() {
    for (;;) co_await Engine::WaitFrame();
}

Engine::Routine CountEveryFrame(long* steps) {
    for (;;) {
        co_await Engine::WaitFrame();
        ++*steps;
    }
}

constexpr int kBehaviours = 1000;
constexpr float kFrameSeconds = 1.0f / 64.0f;

// The booted host with 1,000 behaviours of type B on one object, each running the routine `start` gives,
// past the first frame's notices and Start; `frames` runs the frames to measure or check.
template <class B>
void WithEngineFrame(const std::function<Engine::Routine()>& start,
                     const std::function<void(Engine::ManualClock&)>& frames) {
    Engine::World::Reset();
    Engine::SceneManager::RegisterScene("Bench", [] {});
    Engine::ManualClock clock(kFrameSeconds);
    Engine::HeadlessHost host(clock);
    host.Boot();
    Engine::Ref<Engine::GameObject> holder = Engine::GameObject::Create("holder");
    std::vector<Engine::Ref<B>> behaviours;
    for (int i = 0; i < kBehaviours; ++i) behaviours.push_back(holder->AddComponent<B>());
    for (int i = 0; i < kBehaviours; ++i) behaviours[static_cast<std::size_t>(i)]->StartRoutine(start());
    clock.Step(kFrameSeconds);  // first-frame notices and Start out of the way
    frames(clock);
    host.Shutdown();
    Engine::World::Reset();
}

void EngineFrame(benchmark::State& state) {
    WithEngineFrame<EmptyBehaviour>(EveryFrame, [&](Engine::ManualClock& clock) {
        for (auto _ : state) clock.Step(kFrameSeconds);
    });
}
BENCHMARK(EngineFrame);

void StdFunctionCalls(benchmark::State& state) {
    int counter = 0;
    std::vector<std::function<void()>> calls(2000, [&counter] { benchmark::DoNotOptimize(++counter); });
    for (auto _ : state) {
        for (const auto& call : calls) call();
    }
}
BENCHMARK(StdFunctionCalls);

void EmptyDispatcherDrain(benchmark::State& state) {
    Engine::World::Reset();
    using Zorv::Ostrel::Tools::Misc::Internal::MainThreadDispatcher;
    MainThreadDispatcher::Init();
    for (auto _ : state) MainThreadDispatcher::Drain();
    MainThreadDispatcher::ResetForTests();
    Zorv::Ostrel::Core::BaseMonoManager::ResetForTests();
    Engine::World::Reset();
}
BENCHMARK(EmptyDispatcherDrain);

void RecursiveMutexAndEmptyTest(benchmark::State& state) {
    std::recursive_mutex mutex;
    std::vector<int> queue;
    for (auto _ : state) {
        std::lock_guard lock(mutex);
        benchmark::DoNotOptimize(queue.empty());
    }
}
BENCHMARK(RecursiveMutexAndEmptyTest);

int Check() {
    int failures = 0;
    constexpr int kFrames = 10;
    long steps = 0;
    long updates = 0;
    CountingBehaviour::updates = 0;
    WithEngineFrame<CountingBehaviour>([&steps] { return CountEveryFrame(&steps); },
                                       [&](Engine::ManualClock& clock) {
                                           steps = 0;
                                           CountingBehaviour::updates = 0;
                                           for (int frame = 0; frame < kFrames; ++frame)
                                               clock.Step(kFrameSeconds);
                                           updates = CountingBehaviour::updates;
                                       });
    if (updates != long{kFrames} * kBehaviours || steps != long{kFrames} * kBehaviours) {
        std::printf("engine frame: %ld updates and %ld routine steps in %d frames, expected %d of each\n",
                    updates, steps, kFrames, kFrames * kBehaviours);
        ++failures;
    }
    {
        Engine::World::Reset();
        using Zorv::Ostrel::Tools::Misc::Internal::MainThreadDispatcher;
        MainThreadDispatcher::Init();
        MainThreadDispatcher::Drain();
        int ran = 0;
        MainThreadDispatcher::Enqueue(System::Action<>([&ran] { ++ran; }));
        MainThreadDispatcher::Drain();
        MainThreadDispatcher::Drain();
        if (ran != 1 || MainThreadDispatcher::PendingCount() != 0) {
            std::printf("dispatcher: a queued action ran %d times, %zu left pending\n", ran,
                        MainThreadDispatcher::PendingCount());
            ++failures;
        }
        MainThreadDispatcher::ResetForTests();
        Zorv::Ostrel::Core::BaseMonoManager::ResetForTests();
        Engine::World::Reset();
    }
    std::printf("%s\n", failures == 0 ? "Every frame ran everything once." : "Some frames failed.");
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) return Check();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
