// Raising an eight-listener chain, snapshot included, against a plain loop over std::function.
#include <benchmark/benchmark.h>

#include <functional>
#include <thread>
#include <vector>

#include "runtime/Action.h"
#include "runtime/Chain.h"

namespace {

constexpr int kListeners = 8;

struct Listener {
    long total = 0;
    void OnValue(int value) { total += value; }
};

void StdFunctionLoop(benchmark::State& state) {
    std::vector<Listener> listeners(kListeners);
    std::vector<std::function<void(int)>> functions;
    for (Listener& listener : listeners)
        functions.emplace_back([&listener](int value) { listener.OnValue(value); });
    int value = 0;
    for (auto _ : state) {
        for (const auto& function : functions) function(value);
        ++value;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(listeners.data());
}
BENCHMARK(StdFunctionLoop);

void ChainOfMacroMethods(benchmark::State& state) {
    std::vector<Listener> listeners(kListeners);
    System::Chain<System::Action<int>> chain;
    for (Listener& listener : listeners) chain.Add(RT_METHOD(&listener, Listener, OnValue));
    int value = 0;
    for (auto _ : state) {
        chain.Invoke(value);
        ++value;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(listeners.data());
}
BENCHMARK(ChainOfMacroMethods);

void ChainOfMemberPointers(benchmark::State& state) {
    std::vector<Listener> listeners(kListeners);
    System::Chain<System::Action<int>> chain;
    for (Listener& listener : listeners) chain.Add({&listener, &Listener::OnValue});
    int value = 0;
    for (auto _ : state) {
        chain.Invoke(value);
        ++value;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(listeners.data());
}
BENCHMARK(ChainOfMemberPointers);

void ChainOfLambdas(benchmark::State& state) {
    std::vector<Listener> listeners(kListeners);
    System::Chain<System::Action<int>> chain;
    for (Listener& listener : listeners) chain.Add([&listener](int value) { listener.OnValue(value); });
    int value = 0;
    for (auto _ : state) {
        chain.Invoke(value);
        ++value;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(listeners.data());
}
BENCHMARK(ChainOfLambdas);

}  // namespace

int main(int argc, char** argv) {
    // The game runs other threads, so shared pointers count atomically there; a thread started once
    // makes this process count the same way.
    std::thread([] {}).join();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
