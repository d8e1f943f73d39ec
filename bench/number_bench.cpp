// Double to text: Number::ToChars (shortest digits in the platform's layout) against bare std::to_chars
// over the same values; the goal is within 2x. `--check` runs no timing and checks that every value's
// text reads back as the same value with no more significant digits than std::to_chars gives.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runtime/Number.h"

namespace {

// Values like those the JSON codec writes: prices, ratios, coordinates, counters, and a few extremes.
const std::vector<double>& Values() {
    // Built once, on the first call, from a fixed seed, so the benchmarks and Check share one
    // list. The benchmarks call Values before their loops, which keeps this work out of the
    // timing.
    static const std::vector<double> values = [] {
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<double> result;
        // The count must stay a power of two, because the benchmarks wrap their index with & 4095:
        // index 4096 becomes 0 again.
        for (int i = 0; i < 4096; ++i) {
            switch (i % 4) {
                case 0:
                    result.push_back(unit(random));
                    break;
                case 1:
                    // Two-decimal amounts from 0.00 to 999.99; a draw of 12345 gives 123.45.
                    result.push_back(static_cast<double>(random() % 100000) / 100.0);
                    break;
                case 2:
                    result.push_back((unit(random) - 0.5) * 1e6);
                    break;
                default:
                    // A remainder of 0 leaves a value below 1e-7. With 1 or 2 the small part is
                    // lost in rounding, since doubles near 1e20 are 16,384 apart, and the result
                    // is 1e20 or 2e20.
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
        // Makes the compiler treat the buffer as read, so the character writes are not removed.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StdToChars);

void BM_NumberToChars(benchmark::State& state) {
    const auto& values = Values();
    // ToChars is given no end pointer, so the buffer itself must have room for the longest text.
    char buffer[System::Number::MaxShortestLength];
    std::size_t i = 0;
    for (auto _ : state) {
        char* end = System::Number::ToChars(buffer, values[i++ & 4095]);
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NumberToChars);

// Adds building a std::string to the conversion, which makes it the fair partner of
// BM_NumberToString; the two benchmarks above compare the conversion alone.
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

// The significant digits of a number's text: the mantissa's digits without leading or trailing zeros.
std::string SignificantDigits(const std::string& text) {
    std::string digits;
    for (const char c : text) {
        // The exponent's digits only scale the number, so counting stops here: "1.50e+20" collects
        // "150" and returns "15".
        if (c == 'e' || c == 'E') break;
        if (c >= '0' && c <= '9') digits += c;
    }
    // Trimming makes different layouts comparable: "0.00120" collects "000120", first is 3 and
    // last is 4, and the result is "12".
    const std::size_t first = digits.find_first_not_of('0');
    // A text of zeros alone counts as one digit, which also keeps npos out of the substr below.
    if (first == std::string::npos) return "0";
    const std::size_t last = digits.find_last_not_of('0');
    return digits.substr(first, last - first + 1);
}

int Check() {
    int failures = 0;
    for (const double value : Values()) {
        char buffer[System::Number::MaxShortestLength];
        // ToChars returns the end of what it wrote, so the string is made from the two pointers
        // and needs no terminator.
        const std::string text(buffer, System::Number::ToChars(buffer, value));
        char reference[64];
        const std::string shortest(reference,
                                   std::to_chars(reference, reference + sizeof reference, value).ptr);
        const double readBack = std::strtod(text.c_str(), nullptr);
        // Three conditions must hold: the text parses back to an equal double, it uses no more
        // digits than the reference, and ToString gives the same text as ToChars.
        const bool ok = readBack == value &&
                        SignificantDigits(text).size() <= SignificantDigits(shortest).size() &&
                        System::Number::ToString(value) == text;
        // The increment runs for each failing value, so the total stays right although details are
        // printed for the first 10 alone.
        if (!ok && ++failures <= 10)
            std::printf("%.17g: text %s, std::to_chars %s\n", value, text.c_str(), shortest.c_str());
    }
    if (failures > 0) std::printf("%d of %zu values wrong\n", failures, Values().size());
    std::printf("%s\n", failures == 0 ? "Every value reads back as itself." : "Some values failed.");
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Looked for before the library parses the arguments, which would otherwise report --check
        // as unrecognised.
        if (std::strcmp(argv[i], "--check") == 0) return Check();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
