/*
 * Keeps running totals of the weights, then draws a uniform point below the grand total and
 * returns the index whose share holds it.
 */
#include "tools/levelgen/LetterSampler.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace LevelGen {

LetterSampler::LetterSampler(const std::vector<std::uint64_t>& weights) {
    std::uint64_t total = 0;
    for (std::uint64_t weight : weights) {
        // Compares by subtraction, since adding first could wrap and hide the overflow.
        if (weight > std::numeric_limits<std::uint64_t>::max() - total) {
            throw std::invalid_argument("letter weights overflow");
        }
        total += weight;
        cumulative_.push_back(total);
    }
    // Also catches an empty list, so Draw can rely on a last element and a non-zero divisor.
    if (total == 0) throw std::invalid_argument("no letter has a weight");
}

int LetterSampler::Draw(std::mt19937_64& random) const {
    const std::uint64_t total = cumulative_.back();
    // Values below 2^64 mod total would make the low residues likelier; they are drawn again.
    const std::uint64_t reject = (0 - total) % total;
    std::uint64_t value = 0;
    do {
        value = random();
    } while (value < reject);
    std::uint64_t point = value % total;
    // Weights 0, 1, 0, 3 give totals 0, 1, 1, 4: point 0 finds index 1, points 1 to 3 find index
    // 3. Equal totals are stepped over, so a zero weight is not drawn.
    auto at = std::upper_bound(cumulative_.begin(), cumulative_.end(), point);
    return static_cast<int>(at - cumulative_.begin());
}

}  // namespace LevelGen
