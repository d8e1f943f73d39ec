// Dictionary against std::unordered_map: building a table of 10,000 keys, and looking up 10,000 present
// and 10,000 absent keys, for int and std::string keys. `--check` builds each table untimed and checks
// that every present key finds its value and no absent key finds one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Dictionary.h"

namespace {

// The size of each list, present and absent. Loops index the lists up to this number without
// checking their length, so both lists must hold exactly this many.
constexpr int kKeyCount = 10000;

// The two lists share no key. The present key at index i is stored with the value i, which is what
// CheckTable compares against.
struct IntKeys {
    std::vector<int> present;
    std::vector<int> absent;
};

struct TextKeys {
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

// Scattered keys, not a dense run: a dense run of integers is the kindest case for an identity hash.
const IntKeys& TheIntKeys() {
    static const IntKeys keys = [] {
        IntKeys made;
        // The standard fixes the output of this generator for a given seed, so each run measures
        // the same keys.
        std::mt19937 random(42);
        // Remembers each key drawn so far. A repeat could otherwise be added twice to a table, or
        // land in both lists and turn an absent key into a present one.
        std::unordered_map<int, bool> seen;
        // Keys alternate between the lists, starting with present: sizes 0 and 0 choose present, 1
        // and 0 choose absent, 1 and 1 choose present again. At 20,000 keys each list therefore
        // holds exactly 10,000.
        while (static_cast<int>(made.present.size() + made.absent.size()) < 2 * kKeyCount) {
            // The generator gives 32 unsigned bits, so about half of the keys turn negative in the
            // cast.
            int key = static_cast<int>(random());
            if (!seen.emplace(key, true).second) continue;
            (made.present.size() <= made.absent.size() ? made.present : made.absent).push_back(key);
        }
        return made;
    }();
    return keys;
}

// Identifier-like names of 8 to 14 characters, as field names and event names are.
const TextKeys& TheTextKeys() {
    static const TextKeys keys = [] {
        TextKeys made;
        for (int i = 0; i < kKeyCount; ++i) {
            // The numbers run 1, 8, 15 and so on up to 69994, so no name repeats. Both lists use
            // the same numbers behind prefixes of equal length, so hits and misses hash strings of
            // the same lengths and differ only from the first letter on.
            made.present.push_back("field_" + std::to_string(i * 7 + 1));
            made.absent.push_back("other_" + std::to_string(i * 7 + 1));
        }
        return made;
    }();
    return keys;
}

// Declared without a body: a key set needs its own specialisation below, or the program will not
// link.
template <class Keys>
const Keys& KeysFor();
template <>
const IntKeys& KeysFor<IntKeys>() {
    return TheIntKeys();
}
template <>
const TextKeys& KeysFor<TextKeys>() {
    return TheTextKeys();
}

// Any key type other than int gets the text keys.
template <class Key>
using KeysOf = std::conditional_t<std::is_same_v<Key, int>, IntKeys, TextKeys>;

// Gives both tables the same two operations, so the benchmarks are written once. The general form
// is left undefined, and a table without a specialisation fails to compile.
template <class Map, class Key>
struct Ops;

template <class Key>
struct Ops<System::Dictionary<Key, int>, Key> {
    using Map = System::Dictionary<Key, int>;
    static void Insert(Map& map, const Key& key, int value) { map.Add(key, value); }
    static const int* Find(const Map& map, const Key& key) { return map.Find(key); }
};

template <class Key>
struct Ops<std::unordered_map<Key, int>, Key> {
    using Map = std::unordered_map<Key, int>;
    static void Insert(Map& map, const Key& key, int value) { map.emplace(key, value); }
    // Turns the iterator into the pointer-or-null form of Dictionary's Find. The pointer leads
    // into the map and holds only while the entry stays there.
    static const int* Find(const Map& map, const Key& key) {
        auto found = map.find(key);
        return found == map.end() ? nullptr : &found->second;
    }
};

template <class Map, class Key>
void Insert(benchmark::State& state) {
    // Fetched before the loop, because the first call generates the keys.
    const auto& keys = KeysFor<KeysOf<Key>>().present;
    for (auto _ : state) {
        // A new table per iteration, with no space reserved, so the time includes growing from
        // empty and destroying the table at the end.
        Map map;
        for (int i = 0; i < kKeyCount; ++i) Ops<Map, Key>::Insert(map, keys[i], i);
        benchmark::DoNotOptimize(map);
    }
    // Counts single insertions, so the reported rate is keys per second and not tables per second.
    state.SetItemsProcessed(state.iterations() * kKeyCount);
}

template <class Map, class Key>
void Lookup(benchmark::State& state, bool hit) {
    const auto& keySet = KeysFor<KeysOf<Key>>();
    // Filled once outside the loop; the timed part only reads it.
    Map map;
    for (int i = 0; i < kKeyCount; ++i) Ops<Map, Key>::Insert(map, keySet.present[i], i);
    const auto& probes = hit ? keySet.present : keySet.absent;
    for (auto _ : state) {
        // Hits add up to 0 + 1 + ... + 9999 = 49,995,000 and misses to 10,000. Each lookup changes
        // the sum, so none can be optimised away.
        int64_t sum = 0;
        for (const Key& key : probes) {
            const int* value = Ops<Map, Key>::Find(map, key);
            sum += value != nullptr ? *value : 1;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeyCount);
}

// A benchmark registered this way takes only the state, so this wrapper and the next fix the hit
// argument.
template <class Map, class Key>
void LookupHit(benchmark::State& state) {
    Lookup<Map, Key>(state, true);
}
template <class Map, class Key>
void LookupMiss(benchmark::State& state) {
    Lookup<Map, Key>(state, false);
}

using IntDictionary = System::Dictionary<int, int>;
using IntUnorderedMap = std::unordered_map<int, int>;
using TextDictionary = System::Dictionary<std::string, int>;
using TextUnorderedMap = std::unordered_map<std::string, int>;

BENCHMARK_TEMPLATE(Insert, IntDictionary, int);
BENCHMARK_TEMPLATE(Insert, IntUnorderedMap, int);
BENCHMARK_TEMPLATE(LookupHit, IntDictionary, int);
BENCHMARK_TEMPLATE(LookupHit, IntUnorderedMap, int);
BENCHMARK_TEMPLATE(LookupMiss, IntDictionary, int);
BENCHMARK_TEMPLATE(LookupMiss, IntUnorderedMap, int);
BENCHMARK_TEMPLATE(Insert, TextDictionary, std::string);
BENCHMARK_TEMPLATE(Insert, TextUnorderedMap, std::string);
BENCHMARK_TEMPLATE(LookupHit, TextDictionary, std::string);
BENCHMARK_TEMPLATE(LookupHit, TextUnorderedMap, std::string);
BENCHMARK_TEMPLATE(LookupMiss, TextDictionary, std::string);
BENCHMARK_TEMPLATE(LookupMiss, TextUnorderedMap, std::string);

// The table of the timed runs, built once: each present key finds its own value, each absent one nothing.
template <class Map, class Key>
int CheckTable(const char* name) {
    const auto& keySet = KeysFor<KeysOf<Key>>();
    Map map;
    for (int i = 0; i < kKeyCount; ++i) Ops<Map, Key>::Insert(map, keySet.present[i], i);
    int wrong = 0;
    for (int i = 0; i < kKeyCount; ++i) {
        const int* value = Ops<Map, Key>::Find(map, keySet.present[i]);
        // The null test guards the dereference. Each true condition adds one, so an index can add
        // up to two and a table up to 20,000.
        wrong += value == nullptr || *value != i;
        wrong += Ops<Map, Key>::Find(map, keySet.absent[i]) != nullptr;
    }
    if (wrong != 0) std::printf("%s: %d of %d lookups wrong\n", name, wrong, 2 * kKeyCount);
    // Returns 1 however many lookups were wrong, so the sum in Check counts failed tables.
    return wrong == 0 ? 0 : 1;
}

int Check() {
    // Adding the results, unlike joining them with a logical operator, checks all four tables even
    // after one has failed.
    const int failures = CheckTable<IntDictionary, int>("Dictionary<int>") +
                         CheckTable<IntUnorderedMap, int>("unordered_map<int>") +
                         CheckTable<TextDictionary, std::string>("Dictionary<string>") +
                         CheckTable<TextUnorderedMap, std::string>("unordered_map<string>");
    std::printf("%s\n", failures == 0 ? "Every table finds what it holds." : "Some tables failed.");
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Must come before Initialize and the argument test below, which would refuse this flag.
        if (std::strcmp(argv[i], "--check") == 0) return Check();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
