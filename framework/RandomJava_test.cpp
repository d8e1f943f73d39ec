/*
 * Pins the exact output of the generator for fixed seeds, because a change in the constants, the
 * seed scrambling or the choice of path would alter the sequences. The other tests cover seed
 * width, rejected bounds and the largest bounds.
 */
#include "framework/RandomJava.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/Exception.h"

namespace Zorv::Tovak::Tools {
namespace {

std::vector<int32_t> Draws(RandomJava& random, int count, int32_t n) {
    std::vector<int32_t> draws;
    for (int i = 0; i < count; ++i) draws.push_back(random.NextInt(n));
    return draws;
}

TEST(RandomJava, ReproducesTheKnownSequences) {
    struct Case {
        uint64_t seed;
        int32_t n;
        std::vector<int32_t> expected;
    };
    const std::vector<Case> cases = {
        {42, 10, {0, 3, 8, 4, 0}},
        {42, 16, {11, 0, 10, 0, 4}},  // power of two: the multiply path
        {0, 100, {60, 48, 29, 47, 15}},
        {0, (1 << 30) + 1, {516548029}},  // two draws from the top block are thrown away first
    };
    for (const Case& testCase : cases) {
        RandomJava random(testCase.seed);
        EXPECT_EQ(Draws(random, static_cast<int>(testCase.expected.size()), testCase.n), testCase.expected)
            << "seed " << testCase.seed << ", n " << testCase.n;
    }
}

TEST(RandomJava, NegativeSeedsUseAllSixtyFourBits) {
    // -1 widened with its sign differs from the same 32 bits widened without it.
    RandomJava widened(static_cast<uint64_t>(int64_t{-1}));
    // The two seeds differ in bits 32 to 47, which the 48-bit mask keeps, so the states differ
    // from the start.
    RandomJava unsignedSeed(uint64_t{0xFFFFFFFF});
    EXPECT_NE(Draws(widened, 5, 1000), Draws(unsignedSeed, 5, 1000));
}

TEST(RandomJava, NonPositiveBoundThrowsAndKeepsTheState) {
    for (int32_t n : {0, -1, INT32_MIN}) {
        RandomJava random(42);
        try {
            random.NextInt(n);
            ADD_FAILURE() << "no exception for " << n;
        } catch (const System::ArgumentException& error) {
            EXPECT_EQ(error.Message(), "n must be positive");
        }
        // These are the first five draws of seed 42, so the rejected call did not advance the
        // state.
        EXPECT_EQ(Draws(random, 5, 10), (std::vector<int32_t>{0, 3, 8, 4, 0})) << n;
    }
}

TEST(RandomJava, LargestBoundsStayInRange) {
    RandomJava random(7);
    for (int i = 0; i < 1000; ++i) {
        // With n = INT32_MAX only the draw 2^31 - 1 is rejected and repeated.
        int32_t draw = random.NextInt(INT32_MAX);
        ASSERT_GE(draw, 0);
        ASSERT_LT(draw, INT32_MAX);
        int32_t power = random.NextInt(1 << 30);
        ASSERT_GE(power, 0);
        ASSERT_LT(power, 1 << 30);
    }
    // A bound of 1 takes the power-of-two path, where any 31-bit draw shifted right by 31 gives 0.
    EXPECT_EQ(random.NextInt(1), 0);
}

}  // namespace
}  // namespace Zorv::Tovak::Tools
