// Double to text: Number::ToChars (shortest digits in the platform's layout) against bare std::to_chars
// over the same values; the goal is within 2x.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "runtime/Number.h"

namespace {

// Values like those the JSON codec writes: prices, ratios, coordinates, counters, and a few extremes.
const std::vector<double>& Values() {
    static const std::vector<double> values = [] {
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<double> result;
        for (int i = 0; i < 4096; ++i) {
            switch (i % 4) {
                case 0:
                    result.push_back(unit(random));
                    break;
                case 1:
                    result.push_back(static_cast<double>(random() % 100000) / 100.0);
                    break;
                case 2:
                    result.push_back((unit(random) - 0.5) * 1e6);
                    break;
                default:
                    result.push_back(unit(random) * 1e-7 + static_cast<double>(random() % 3) * 1e20);
                    break;
            }
        }
        return result;
    }();
    return values;
}

void BM_StdToChars(benchmark::State& state) {
    const auto& values = Values();
    char buffer[64];
    std::size_t i = 0;
    for (auto _ : state) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, values[i++ & 4095]);
        benchmark::DoNotOptimize(result.ptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StdToChars);

void BM_NumberToChars(benchmark::State& state) {
    const auto& values = Values();
    char buffer[System::Number::MaxShortestLength];
    std::size_t i = 0;
    for (auto _ : state) {
        char* end = System::Number::ToChars(buffer, values[i++ & 4095]);
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NumberToChars);

void BM_StdToCharsIntoString(benchmark::State& state) {
    const auto& values = Values();
    std::size_t i = 0;
    for (auto _ : state) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, values[i++ & 4095]);
        std::string text(buffer, result.ptr);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_StdToCharsIntoString);

void BM_NumberToString(benchmark::State& state) {
    const auto& values = Values();
    std::size_t i = 0;
    for (auto _ : state) {
        std::string text = System::Number::ToString(values[i++ & 4095]);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_NumberToString);

}  // namespace

BENCHMARK_MAIN();
