// Small helpers on lists, arrays and texts: random picks on the engine's shared random generator, a
// seeded shuffle that gives the same order for the same seed on every device, reversal and trimming.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Random.h"
#include "framework/RandomJava.h"
#include "runtime/Exception.h"

namespace Zorv::Tovak::Tools {

class ArrayExtensions {
public:
    ArrayExtensions() = delete;

    template <class T>
    static const T& GetLast(const std::vector<T>& list) {
        RequireNotEmpty(list.size());
        return list.back();
    }

    // The element `index` places from the end; index 0 is the last.
    template <class T>
    static const T& GetReverse(const std::vector<T>& list, int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= list.size())
            throw System::IndexOutOfRangeException();
        return list[list.size() - 1 - static_cast<std::size_t>(index)];
    }

    template <class T>
    static const T& GetRandom(const std::vector<T>& list) {
        return list[RandomIndex(list.size())];
    }

    template <class T>
    static const T& GetRandom(std::span<const T> array) {
        return array[RandomIndex(array.size())];
    }

    // A uniformly drawn element that differs from `exclude`.
    template <class T>
    static const T& GetRandom(const std::vector<T>& list, const T& exclude) {
        RequireNotEmpty(list.size());
        if (std::all_of(list.begin(), list.end(), [&](const T& item) { return item == exclude; })) {
            // Drawing again would never end.
            throw System::InvalidOperationException("No element differs from the excluded one.");
        }
        for (;;) {
            const T& item = list[RandomIndex(list.size())];
            if (!(item == exclude)) return item;
        }
    }

    template <class T>
    static T PopRandom(std::vector<T>& list) {
        std::size_t index = RandomIndex(list.size());
        T item = std::move(list[index]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        return item;
    }

    template <class Range>
    static bool IsEmpty(const Range& sequence) {
        return std::begin(sequence) == std::end(sequence);
    }

    // Every position i draws its partner from the whole list, so the order is biased, but the same seed
    // gives the same order everywhere, which is what callers rely on. Seed -1 takes one from the clock.
    template <class T>
    static void Shuffle(std::vector<T>& list, std::int32_t seed) {
        if (seed == -1) seed = ClockSeed();
        RandomJava random(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed)));
        const int count = static_cast<int>(list.size());
        for (int i = 0; i < count; ++i) {
            int j = random.NextInt(count);
            std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
        }
    }

    template <class T>
    static std::vector<T> ShuffledCopy(const std::vector<T>& list, std::int32_t seed) {
        std::vector<T> copy = list;
        Shuffle(copy, seed);
        return copy;
    }

    template <class T>
    static void Revert(std::vector<T>& list) {
        std::reverse(list.begin(), list.end());
    }

    // The text without its last `count` characters (code points).
    static std::string CutFromEnd(const std::string& original, int count);

private:
    static void RequireNotEmpty(std::size_t size) {
        if (size == 0) throw System::IndexOutOfRangeException();
    }

    static std::size_t RandomIndex(std::size_t size) {
        RequireNotEmpty(size);
        return static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(size)));
    }

    // Hour x second x millisecond of three separate clock readings, as 32-bit products.
    static std::int32_t ClockSeed();
};

}  // namespace Zorv::Tovak::Tools
