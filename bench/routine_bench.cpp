// One frame of 1,000 routines waiting on WaitFrame(), against calling 1,000 std::functions. The routine
// run also counts heap allocations per frame, which must stay at zero once the routines are running.
// `--check` runs frames of both untimed and checks that each frame stepped every routine and called every
// function once, and that the routines' frames allocated nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "engine/Time.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"

namespace {

// Measures one scheduler frame against a plain loop over std::functions, with a replaced global
// operator new feeding the counter below. The routine runs go through the same order: clear the
// scheduler, start the routines, tick once to settle them, note the counter, then run the frames
// that count. The scheduler instance and the clock are shared by the whole process, so those runs
// reset both before starting and again when done.
std::size_t allocationCount = 0;

}  // namespace

// A request for zero bytes becomes one byte, because malloc(0) may return null, which would be
// taken here for exhausted memory. The default array form of new ends up here too, so container
// storage is counted.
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

// Never finishes by itself, so it lives until the scheduler is cleared, and the long behind the
// pointer must outlive it. The increment follows the wait, so reaching the first wait adds
// nothing.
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

    // Noted after the starts and the first tick, so that whatever they allocate stays out of the
    // count.
    const std::size_t allocationsBefore = allocationCount;
    for (auto _ : state) {
        Engine::Time::BeginFrame(kFrameSeconds);
        scheduler.Tick();
        benchmark::ClobberMemory();
    }
    // Taken before the counters are touched, since adding an entry to that map allocates. It is
    // the total over all iterations, so one allocation in a single frame is enough to fail the
    // run.
    const std::size_t allocations = allocationCount - allocationsBefore;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("the routine phase allocated");
    benchmark::DoNotOptimize(steps);
    // The routines hold the address of the local steps, so they must go before this function
    // returns.
    scheduler.Clear();
    Engine::Time::Reset();
}
BENCHMARK(RoutinesOnWaitFrame);

void StdFunctionsPerFrame(benchmark::State& state) {
    long steps = 0;
    std::vector<std::function<void()>> functions;
    for (int i = 0; i < kCount; ++i) functions.emplace_back([&steps] { ++steps; });
    for (auto _ : state) {
        // The clock advances here too, so both timings carry that cost and differ only in the
        // stepping.
        Engine::Time::BeginFrame(kFrameSeconds);
        for (const auto& function : functions) function();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(steps);
    Engine::Time::Reset();
}
BENCHMARK(StdFunctionsPerFrame);

int Check() {
    constexpr int kFrames = 10;
    int failures = 0;
    {
        Engine::Time::Reset();
        Engine::RoutineScheduler& scheduler = Engine::RoutineScheduler::Instance();
        scheduler.Clear();
        long steps = 0;
        for (int i = 0; i < kCount; ++i) scheduler.Start(StepEveryFrame(&steps), nullptr);
        Engine::Time::BeginFrame(kFrameSeconds);
        scheduler.Tick();
        // Drops whatever the settling tick counted, leaving exactly 10 x 1,000 = 10,000 steps to
        // expect; one routine missed in one frame would give 9,999.
        steps = 0;
        const std::size_t allocationsBefore = allocationCount;
        for (int frame = 0; frame < kFrames; ++frame) {
            Engine::Time::BeginFrame(kFrameSeconds);
            scheduler.Tick();
        }
        const std::size_t allocations = allocationCount - allocationsBefore;
        if (steps != long{kFrames} * kCount || allocations != 0) {
            std::printf("routines: %ld steps and %zu allocations in %d frames, expected %d steps and none\n",
                        steps, allocations, kFrames, kFrames * kCount);
            ++failures;
        }
        scheduler.Clear();
        Engine::Time::Reset();
    }
    {
        long steps = 0;
        std::vector<std::function<void()>> functions;
        for (int i = 0; i < kCount; ++i) functions.emplace_back([&steps] { ++steps; });
        for (int frame = 0; frame < kFrames; ++frame) {
            for (const auto& function : functions) function();
        }
        if (steps != long{kFrames} * kCount) {
            std::printf("functions: %ld calls in %d frames, expected %d\n", steps, kFrames, kFrames * kCount);
            ++failures;
        }
    }
    std::printf("%s\n", failures == 0 ? "Every frame stepped everything once." : "Some frames failed.");
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Handled before the library parses the arguments, which would otherwise reject the flag
        // as unrecognised.
        if (std::strcmp(argv[i], "--check") == 0) return Check();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
