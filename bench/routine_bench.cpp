// One frame of 1,000 routines waiting on WaitFrame(), against calling 1,000 std::functions. The routine
// run also counts heap allocations per frame, which must stay at zero once the routines are running.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "engine/Time.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"

namespace {

std::size_t allocationCount = 0;

}  // namespace

void* operator new(std::size_t size) {
    ++allocationCount;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
// The replacement pair is malloc and free; GCC cannot see that new and delete here belong together.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

constexpr int kCount = 1000;
constexpr float kFrameSeconds = 1.0f / 60.0f;

Engine::Routine StepEveryFrame(long* steps) {
    for (;;) {
        co_await Engine::WaitFrame();
        ++*steps;
    }
}

void RoutinesOnWaitFrame(benchmark::State& state) {
    Engine::Time::Reset();
    Engine::RoutineScheduler& scheduler = Engine::RoutineScheduler::Instance();
    scheduler.Clear();
    long steps = 0;
    for (int i = 0; i < kCount; ++i) scheduler.Start(StepEveryFrame(&steps), nullptr);
    Engine::Time::BeginFrame(kFrameSeconds);
    scheduler.Tick();

    const std::size_t allocationsBefore = allocationCount;
    for (auto _ : state) {
        Engine::Time::BeginFrame(kFrameSeconds);
        scheduler.Tick();
        benchmark::ClobberMemory();
    }
    const std::size_t allocations = allocationCount - allocationsBefore;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("the routine phase allocated");
    benchmark::DoNotOptimize(steps);
    scheduler.Clear();
    Engine::Time::Reset();
}
BENCHMARK(RoutinesOnWaitFrame);

void StdFunctionsPerFrame(benchmark::State& state) {
    long steps = 0;
    std::vector<std::function<void()>> functions;
    for (int i = 0; i < kCount; ++i) functions.emplace_back([&steps] { ++steps; });
    for (auto _ : state) {
        Engine::Time::BeginFrame(kFrameSeconds);
        for (const auto& function : functions) function();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(steps);
    Engine::Time::Reset();
}
BENCHMARK(StdFunctionsPerFrame);

}  // namespace
BENCHMARK_MAIN();
