// One engine frame with 1,000 behaviours (empty Update) and 1,000 routines waiting a frame each, against
// calling 2,000 std::functions; and an empty dispatcher drain against a recursive mutex round trip.
#include <benchmark/benchmark.h>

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

Engine::Routine EveryFrame() {
    for (;;) co_await Engine::WaitFrame();
}

void EngineFrame(benchmark::State& state) {
    Engine::World::Reset();
    Engine::SceneManager::RegisterScene("Bench", [] {});
    Engine::ManualClock clock(1.0f / 64.0f);
    Engine::HeadlessHost host(clock);
    host.Boot();
    Engine::Ref<Engine::GameObject> holder = Engine::GameObject::Create("holder");
    std::vector<Engine::Ref<EmptyBehaviour>> behaviours;
    for (int i = 0; i < 1000; ++i) behaviours.push_back(holder->AddComponent<EmptyBehaviour>());
    for (int i = 0; i < 1000; ++i) behaviours[static_cast<std::size_t>(i)]->StartRoutine(EveryFrame());
    clock.Step(1.0f / 64.0f);  // first-frame notices and Start out of the way
    for (auto _ : state) clock.Step(1.0f / 64.0f);
    host.Shutdown();
    Engine::World::Reset();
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

}  // namespace

BENCHMARK_MAIN();
