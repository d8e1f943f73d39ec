// Raising an eight-listener chain, snapshot included, against a plain loop over std::function.
// `--check` raises each kind of chain untimed and checks that every listener saw every value once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "runtime/Action.h"
#include "runtime/Chain.h"

namespace {

// Used by the timed runs and the check alike, so both raise chains of the same length.
constexpr int kListeners = 8;

// A running sum is the least work a listener can do that still leaves a result to verify.
struct Listener {
    long total = 0;
    void OnValue(int value) { total += value; }
};

void StdFunctionLoop(benchmark::State& state) {
    // The vector gets its full size here and must not grow afterwards: the functions below hold
    // references to its elements, and a reallocation would leave them dangling.
    std::vector<Listener> listeners(kListeners);
    std::vector<std::function<void(int)>> functions;
    for (Listener& listener : listeners)
        functions.emplace_back([&listener](int value) { listener.OnValue(value); });
    int value = 0;
    for (auto _ : state) {
        for (const auto& function : functions) function(value);
        ++value;
        // Makes the compiler assume that memory is read here, so the totals have to be stored in
        // each iteration and cannot be merged across several.
        benchmark::ClobberMemory();
    }
    // Hands the address of the totals to the optimiser as used, so the additions cannot be dropped
    // as dead work.
    benchmark::DoNotOptimize(listeners.data());
}
BENCHMARK(StdFunctionLoop);

// This and the next two benchmarks share one loop and differ only in how a listener is bound to
// the action, so the gaps between them show the cost of the binding. Adding to the chain is done
// before the loop and is not timed.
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
    // The braces build the action from an object and a pointer to its member function, with no
    // macro or lambda between.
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
    // The lambda captures a single reference, the same capture as in the std::function loop, which
    // makes those two directly comparable.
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

// Raises `raise` for the values 0 to 99 and checks each listener's total; returns the failures.
int CheckListeners(const char* name, std::vector<Listener>& listeners,
                   const std::function<void(int)>& raise) {
    // Each total must start at zero, so a caller passes listeners that have not been raised
    // before.
    constexpr int kValues = 100;
    for (int value = 0; value < kValues; ++value) raise(value);
    // The sum of 0 to 99 is 100 * 99 / 2 = 4950. A listener reached twice for each value would
    // total 9900.
    constexpr long kExpected = kValues * (kValues - 1) / 2;
    int failures = 0;
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        // Mismatches are counted per listener, so a chain that reaches nobody adds 8 failures.
        if (listeners[i].total != kExpected) {
            std::printf("%s: listener %zu totals %ld, expected %ld\n", name, i, listeners[i].total,
                        kExpected);
            ++failures;
        }
    }
    return failures;
}

// Each block makes its own listeners, so totals do not carry over from one kind to the next.
// Listeners are declared before the functions or chain that point at them and so are destroyed
// after them.
int Check() {
    int failures = 0;
    {
        std::vector<Listener> listeners(kListeners);
        std::vector<std::function<void(int)>> functions;
        for (Listener& listener : listeners)
            functions.emplace_back([&listener](int value) { listener.OnValue(value); });
        // The lambda may capture by reference because CheckListeners calls it only before
        // returning.
        failures += CheckListeners("std::function loop", listeners, [&](int value) {
            for (const auto& function : functions) function(value);
        });
    }
    {
        std::vector<Listener> listeners(kListeners);
        System::Chain<System::Action<int>> chain;
        for (Listener& listener : listeners) chain.Add(RT_METHOD(&listener, Listener, OnValue));
        failures +=
            CheckListeners("chain of macro methods", listeners, [&](int value) { chain.Invoke(value); });
    }
    {
        std::vector<Listener> listeners(kListeners);
        System::Chain<System::Action<int>> chain;
        for (Listener& listener : listeners) chain.Add({&listener, &Listener::OnValue});
        failures +=
            CheckListeners("chain of member pointers", listeners, [&](int value) { chain.Invoke(value); });
    }
    {
        std::vector<Listener> listeners(kListeners);
        System::Chain<System::Action<int>> chain;
        for (Listener& listener : listeners) chain.Add([&listener](int value) { listener.OnValue(value); });
        failures += CheckListeners("chain of lambdas", listeners, [&](int value) { chain.Invoke(value); });
    }
    std::printf("%s\n", failures == 0 ? "Every chain reached every listener." : "Some chains failed.");
    // The number of failures is folded into 0 or 1 for the exit code.
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The game runs other threads, so shared pointers count atomically there; a thread started once
    // makes this process count the same way.
    std::thread([] {}).join();
    for (int i = 1; i < argc; ++i) {
        // Comes after the thread above, so the check counts shared pointers the same way as the
        // timed runs, and before Initialize, which does not know this flag.
        if (std::strcmp(argv[i], "--check") == 0) return Check();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
