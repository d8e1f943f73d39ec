/*
 * Checks the share each weight gets over many draws, and the weight lists the constructor must
 * refuse.
 */
#include "tools/levelgen/LetterSampler.h"

#include <gtest/gtest.h>

namespace LevelGen {
namespace {

TEST(LetterSampler, DrawsByWeightAndNeverAZeroWeight) {
    LetterSampler sampler({0, 1, 0, 3});
    // A fixed seed makes the counts the same on each run, so the tolerance below cannot fail by
    // chance.
    std::mt19937_64 random(5);
    std::vector<int> counts(4, 0);
    for (int i = 0; i < 40000; ++i) ++counts[sampler.Draw(random)];
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[2], 0);
    // Weight 3 out of a total of 4.
    EXPECT_NEAR(counts[3] / 40000.0, 0.75, 0.01);
}

TEST(LetterSampler, RejectsWeightsThatCannotDraw) {
    EXPECT_THROW(LetterSampler({}), std::invalid_argument);
    EXPECT_THROW(LetterSampler({0, 0}), std::invalid_argument);
    // The first weight is the largest 64-bit value, so adding 1 would wrap to zero.
    EXPECT_THROW(LetterSampler({~0ull, 1}), std::invalid_argument);
}

}  // namespace
}  // namespace LevelGen
