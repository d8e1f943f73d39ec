// Draws letter indices in proportion to integer weights from raw std::mt19937_64 outputs, by our own
// mapping (rejection then modulo, then a cumulative search), so the same seed gives the same boards
// with every standard library.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace LevelGen {

class LetterSampler {
public:
    // Throws std::invalid_argument when every weight is zero or the total overflows.
    explicit LetterSampler(const std::vector<std::uint64_t>& weights);

    int Draw(std::mt19937_64& random) const;

private:
    std::vector<std::uint64_t> cumulative_;  // cumulative_[i]: sum of weights 0..i
};

}  // namespace LevelGen
