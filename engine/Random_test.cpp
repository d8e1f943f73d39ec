/*
 * Checks the shared generator through its public calls: equal and reversed bounds, seeding, saved
 * states and the limits of the draws. The sequence is process-wide, so the fixture saves the state
 * before a test and puts it back afterwards; otherwise one test's seed would carry into the next.
 * Tests that compare sequences or count distinct values seed first, which makes their outcome
 * repeatable.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "runtime/Exception.h"

namespace Engine {
namespace {

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { _saved = Random::GetState(); }
    void TearDown() override { Random::SetState(_saved); }

private:
    // All zero until SetUp fills it, a value that SetState refuses with an exception.
    Random::State _saved{};
};

std::vector<int32_t> Draws(int count, int32_t min, int32_t max) {
    std::vector<int32_t> draws;
    for (int i = 0; i < count; ++i) draws.push_back(Random::Range(min, max));
    return draws;
}

TEST_F(RandomTest, EqualBoundsGiveTheLowerBound) {
    EXPECT_EQ(Random::Range(0, 0), 0);
    EXPECT_EQ(Random::Range(-5, -5), -5);
    // The float overload draws even for equal bounds; the zero span cancels the drawn value, so
    // the result is exact.
    EXPECT_EQ(Random::Range(5.5f, 5.5f), 5.5f);
}

TEST_F(RandomTest, ReversedIntegerBoundsGiveMinWithoutDrawing) {
    Random::Seed(3);
    Random::State before = Random::GetState();
    EXPECT_EQ(Random::Range(10, 4), 10);
    EXPECT_EQ(Random::Range(INT32_MAX, INT32_MIN), INT32_MAX);
    EXPECT_EQ(Random::GetState(), before);
}

TEST_F(RandomTest, SeedIsInitState) {
    Random::Seed(42);
    Random::State seeded = Random::GetState();
    Random::InitState(42);
    EXPECT_EQ(Random::GetState(), seeded);
}

TEST_F(RandomTest, ASeedRepeatsItsDraws) {
    Random::InitState(1234);
    std::vector<int32_t> first = Draws(50, 0, 1000);
    float firstValue = Random::Value();
    Random::InitState(1234);
    EXPECT_EQ(Draws(50, 0, 1000), first);
    EXPECT_EQ(Random::Value(), firstValue);
    Random::InitState(1235);
    EXPECT_NE(Draws(50, 0, 1000), first);
}

TEST_F(RandomTest, SavedStateResumesTheSequence) {
    Random::InitState(7);
    // Moves past the freshly seeded state, so the saved one lies mid-sequence.
    Random::Range(0, 10);
    Random::State middle = Random::GetState();
    std::vector<int32_t> rest = Draws(20, 0, 100);
    Random::SetState(middle);
    EXPECT_EQ(Draws(20, 0, 100), rest);

    // SetState checks before it assigns, so a refused state leaves the current one in place.
    Random::State before = Random::GetState();
    EXPECT_THROW(Random::SetState(Random::State{0, 0, 0, 0}), System::ArgumentException);
    EXPECT_EQ(Random::GetState(), before);
}

TEST_F(RandomTest, IntegerDrawsStayInTheHalfOpenRange) {
    Random::InitState(99);
    struct Case {
        int32_t min, max, low, high;  // expected values lie in [low, high]
    };
    for (const Case& c :
         {Case{0, 2, 0, 1}, Case{-3, 3, -3, 2}, Case{INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX - 1}}) {
        std::set<int32_t> seen;
        for (int32_t draw : Draws(2000, c.min, c.max)) {
            ASSERT_GE(draw, c.low) << c.min << ".." << c.max;
            ASSERT_LE(draw, c.high) << c.min << ".." << c.max;
            seen.insert(draw);
        }
        // Subtracted in 64 bits because the widest case would overflow 32. Only narrow cases must
        // show all their values: -3 to 2 is six.
        if (c.high - static_cast<int64_t>(c.low) < 10) {
            EXPECT_EQ(seen.size(), static_cast<size_t>(c.high - c.low + 1)) << c.min << ".." << c.max;
        }
    }
}

TEST_F(RandomTest, FloatDrawsStayWithinBothBounds) {
    Random::InitState(5);
    for (int i = 0; i < 2000; ++i) {
        float value = Random::Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        float ranged = Random::Range(2.0f, -1.0f);
        ASSERT_GE(ranged, -1.0f);
        ASSERT_LE(ranged, 2.0f);
    }
}

}  // namespace
}  // namespace Engine
