/*
 * Checks PCGRandom against fixed outputs, at the ends of its ranges and with reversed bounds, then
 * checks the hash texts of OstrelRandom. The seeded generator tests build their own instances, so
 * the expected numbers do not depend on test order. The hash tests also use the engine's shared
 * random state, so their fixture saves it before each test and puts it back afterwards.
 */
#include "sdk/data/PCGRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "sdk/data/OstrelRandom.h"

namespace Zorv::Ostrel::Tools {
namespace {

// The generator is taken by value, so drawing here leaves a caller's instance where it was.
std::vector<std::uint32_t> Draw(PCGRandom random, int count) {
    std::vector<std::uint32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(random.NextUInt32());
    return values;
}

TEST(PCGRandomTest, SeedsGiveTheReferenceSequences) {
    EXPECT_EQ(Draw(PCGRandom(42, 54), 6), (std::vector<std::uint32_t>{0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                                                      0x83d2f293, 0xbfa4784b, 0xcbed606e}));
    EXPECT_EQ(Draw(PCGRandom(42), 3), (std::vector<std::uint32_t>{3270867926u, 1795671209u, 1924641435u}));
    EXPECT_EQ(Draw(PCGRandom(42), 8), Draw(PCGRandom(42u, PCGRandom::SHIFTED_INCREMENT), 8));
    // -1 is widened with its sign, so it is not the seed 4294967295.
    EXPECT_EQ(PCGRandom(-1).NextUInt32(), 3643879478u);
    EXPECT_EQ(PCGRandom(4294967295u, PCGRandom::SHIFTED_INCREMENT).NextUInt32(), 1690806306u);
    // The default stream becomes 721347520444481703 * 2 + 1.
    EXPECT_EQ(PCGRandom(42).Increment(), 1442695040888963407u);
}

TEST(PCGRandomTest, TheLargestRawOutputReachesTheUpperBound) {
    // This seed makes the first raw output 4294967295, which scales to exactly 1.0. Each check
    // below draws from a fresh copy, because a second draw from the same instance would give
    // another value.
    const PCGRandom top(8160223694559104710u, 721347520444481703u);
    EXPECT_EQ(PCGRandom(top).NextUInt32(), 4294967295u);
    EXPECT_EQ(PCGRandom(top).NextUInt(10), 10u);
    EXPECT_EQ(PCGRandom(top).NextPercentage(), 1.0f);
    // The span is 10, so the result is -3 + 1.0 * 10 = 7.
    EXPECT_EQ(PCGRandom(top).NextInt(-3, 7), 7);
    EXPECT_EQ(PCGRandom(top).NextInt(std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()),
              std::numeric_limits<std::int32_t>::max());
}

TEST(PCGRandomTest, RangesStayInsideTheirBoundsInEitherOrder) {
    // Seed 42 starts with raw outputs that scale to about 0.7616, 0.4181 and 0.4481. Over 0..100
    // they truncate to 76, 41 and 44, over 0..10 to 7, 4 and 4; equal bounds have span 0 and give
    // the bound itself.
    const struct {
        std::int32_t min, max;
        std::vector<std::int32_t> expected;
    } cases[] = {
        {0, 100, {76, 41, 44}},
        {10, 0, {7, 4, 4}},  // reversed bounds: the range 0..10
        {0, 10, {7, 4, 4}},
        {5, 5, {5, 5, 5}},
    };
    for (const auto& c : cases) {
        PCGRandom random(42);
        std::vector<std::int32_t> values;
        for (int i = 0; i < 3; ++i) values.push_back(random.NextInt(c.min, c.max));
        EXPECT_EQ(values, c.expected) << c.min << ".." << c.max;
    }
    PCGRandom random(7);
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(random.NextUInt(0), 0u);
        // The widest range, reversed as well: the swap must come before the span is computed, and
        // the span needs 64 bits.
        const std::int32_t wide = random.NextInt(kMax, kMin);
        EXPECT_TRUE(wide >= kMin && wide <= kMax);
        const std::int32_t negative = random.NextInt(-5, -10);
        EXPECT_TRUE(negative >= -10 && negative <= -5) << negative;
        const float percentage = random.NextPercentage();
        EXPECT_TRUE(percentage >= 0.0f && percentage <= 1.0f);
    }
}

TEST(PCGRandomTest, UnseededGeneratorsDiffer) {
    EXPECT_NE(Draw(PCGRandom(), 4), Draw(PCGRandom(), 4));
    EXPECT_EQ(&PCGRandom::Default(), &PCGRandom::Default());
}

// The saved state is read when the fixture is constructed, before the test body can reseed or
// draw, so later tests find the engine's sequence unchanged.
class OstrelRandomTest : public ::testing::Test {
protected:
    void TearDown() override { Engine::Random::SetState(_saved); }
    Engine::Random::State _saved = Engine::Random::GetState();
};

TEST_F(OstrelRandomTest, HashesAreHexTextsOfTheAskedLength) {
    EXPECT_EQ(OstrelRandom::GetHash(0), "");
    EXPECT_EQ(OstrelRandom::GetHash(-3), "");
    EXPECT_EQ(OstrelRandom::GetHash(0, 7), "");
    std::set<char> seen;
    // One text comes from the shared engine state and one from a seeded generator, so both
    // overloads must keep to the glyph set.
    for (const std::string& hash : {OstrelRandom::GetHash(400), OstrelRandom::GetHash(400, 7)}) {
        EXPECT_EQ(hash.size(), 400u);
        for (char glyph : hash) {
            EXPECT_NE(OstrelRandom::HASH_GLYPHS.find(glyph), std::string_view::npos) << glyph;
            seen.insert(glyph);
        }
    }
    EXPECT_EQ(seen.size(), 16u);  // every glyph can be drawn
}

TEST_F(OstrelRandomTest, SeededHashesRepeatAndSharedOnesFollowTheEngineSeed) {
    const std::string first = OstrelRandom::GetHash(8, 7);
    EXPECT_EQ(first, "9e30dd11");  // the seeded generator's outputs are fixed by the standard
    EXPECT_EQ(OstrelRandom::GetHash(8, 7), first);
    // A longer hash with the same seed begins with the shorter one, so the length must not
    // influence the glyphs drawn.
    EXPECT_EQ(OstrelRandom::GetHash(12, 7).substr(0, 8), first);
    EXPECT_NE(OstrelRandom::GetHash(8, 8), first);
    Engine::Random::Seed(99);
    const std::string shared = OstrelRandom::GetHash(16);
    // Seeding again rewinds the shared sequence that the first GetHash(16) moved on.
    Engine::Random::Seed(99);
    EXPECT_EQ(OstrelRandom::GetHash(16), shared);
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools
