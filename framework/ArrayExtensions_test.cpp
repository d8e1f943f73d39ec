/*
 * Checks the helpers in two ways: seeded shuffles against exact orders, and random picks against
 * conditions that hold whichever element is drawn. The picks use the engine's shared generator, so
 * the fixture saves its state and puts it back after the test. Failing input is checked by
 * exception type, since an empty list, a bad index and an impossible exclusion are reported
 * differently.
 */
#include "framework/ArrayExtensions.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "runtime/Clock.h"

namespace Zorv::Tovak::Tools {
namespace {

std::vector<int> ZeroToNine() {
    std::vector<int> list(10);
    std::iota(list.begin(), list.end(), 0);
    return list;
}

class ArrayExtensionsTest : public ::testing::Test {
protected:
    void TearDown() override { Engine::Random::SetState(_savedRandom); }

    // Initialized when the fixture is built, before the test body runs, so it holds the state from
    // before any reseeding.
    Engine::Random::State _savedRandom = Engine::Random::GetState();
};

TEST_F(ArrayExtensionsTest, ShuffleGivesTheSameOrderForTheSameSeed) {
    // These orders are the contract: a change to the generator or to the way Shuffle draws its
    // partners makes them fail, and would also change the order callers get from a stored seed.
    const struct {
        std::int32_t seed;
        std::vector<int> expected;
    } cases[] = {
        {42, {1, 3, 8, 7, 0, 6, 5, 2, 9, 4}},
        {0, {0, 3, 9, 4, 1, 7, 8, 6, 2, 5}},
    };
    for (const auto& c : cases) {
        std::vector<int> list = ZeroToNine();
        ArrayExtensions::Shuffle(list, c.seed);
        EXPECT_EQ(list, c.expected) << c.seed;
    }
}

TEST_F(ArrayExtensionsTest, SeedMinusOneTakesHourTimesSecondTimesMillisecond) {
    // The fixed clock and the zero offset make the time readings the same on every machine.
    System::ScopedTimeZone zone(System::TimeSpan(0, 0, 0));
    System::ScopedClock clock(System::DateTime(2024, 3, 1, 10, 0, 0, System::DateTimeKind::Utc));
    std::vector<int> list = ZeroToNine();
    ArrayExtensions::Shuffle(list, -1);  // 10 x 0 x 0 is seed 0
    // The same order as for seed 0 in the test above.
    EXPECT_EQ(list, (std::vector<int>{0, 3, 9, 4, 1, 7, 8, 6, 2, 5}));
}

TEST_F(ArrayExtensionsTest, ShuffledCopyLeavesTheListAlone) {
    const std::vector<int> list = ZeroToNine();
    std::vector<int> copy = ArrayExtensions::ShuffledCopy(list, 42);
    EXPECT_EQ(list, ZeroToNine());
    EXPECT_EQ(copy, (std::vector<int>{1, 3, 8, 7, 0, 6, 5, 2, 9, 4}));
}

TEST_F(ArrayExtensionsTest, RevertReversesInPlace) {
    // A palindrome looks the same reversed, so the numbers below are the case that shows the order
    // changing.
    std::vector<std::string> letters{"A", "B", "A"};
    ArrayExtensions::Revert(letters);
    EXPECT_EQ(letters, (std::vector<std::string>{"A", "B", "A"}));
    std::vector<int> numbers{1, 2, 3};
    ArrayExtensions::Revert(numbers);
    EXPECT_EQ(numbers, (std::vector<int>{3, 2, 1}));
}

TEST_F(ArrayExtensionsTest, PicksFromTheEndAndAtRandom) {
    std::vector<int> list{4, 5, 6};
    EXPECT_EQ(ArrayExtensions::GetLast(list), 6);
    EXPECT_EQ(ArrayExtensions::GetReverse(list, 0), 6);
    // Three elements and index 2 give position 3 - 1 - 2 = 0, the first element.
    EXPECT_EQ(ArrayExtensions::GetReverse(list, 2), 4);
    // A fixed seed makes the draws repeatable from run to run.
    Engine::Random::InitState(7);
    for (int i = 0; i < 50; ++i) {
        EXPECT_NE(ArrayExtensions::GetRandom(list, 5), 5);
        int picked = ArrayExtensions::GetRandom(list);
        EXPECT_TRUE(picked >= 4 && picked <= 6);
    }
    // Both elements are equal, so the result is known whichever index is drawn.
    const int array[] = {9, 9};
    EXPECT_EQ(ArrayExtensions::GetRandom(std::span<const int>(array)), 9);
    int popped = ArrayExtensions::PopRandom(list);
    EXPECT_EQ(list.size(), 2u);
    // The values are distinct, so a count of 0 proves that the returned element is the one
    // removed.
    EXPECT_EQ(std::count(list.begin(), list.end(), popped), 0);
}

TEST_F(ArrayExtensionsTest, EmptyListsAndBadIndexesThrowAndChangeNothing) {
    std::vector<int> empty;
    EXPECT_THROW(ArrayExtensions::GetLast(empty), System::IndexOutOfRangeException);
    EXPECT_THROW(ArrayExtensions::GetReverse(empty, 0), System::IndexOutOfRangeException);
    EXPECT_THROW(ArrayExtensions::GetRandom(empty), System::IndexOutOfRangeException);
    // The empty test must come before the search for a differing element: all_of is true for an
    // empty list, which would give InvalidOperationException instead.
    EXPECT_THROW(ArrayExtensions::GetRandom(empty, 1), System::IndexOutOfRangeException);
    EXPECT_THROW(ArrayExtensions::PopRandom(empty), System::IndexOutOfRangeException);
    std::vector<int> list{1, 2};
    EXPECT_THROW(ArrayExtensions::GetReverse(list, 2), System::IndexOutOfRangeException);
    // A negative index is refused before the cast to an unsigned size, where it would become a
    // huge number.
    EXPECT_THROW(ArrayExtensions::GetReverse(list, -1), System::IndexOutOfRangeException);
    EXPECT_TRUE(ArrayExtensions::IsEmpty(empty));
    EXPECT_FALSE(ArrayExtensions::IsEmpty(list));
}

TEST_F(ArrayExtensionsTest, ExcludingTheOnlyValueThrowsInsteadOfLoopingForever) {
    std::vector<int> same{3, 3, 3};
    // Caught by hand rather than with EXPECT_THROW so that the message can be compared too.
    try {
        ArrayExtensions::GetRandom(same, 3);
        FAIL() << "expected InvalidOperationException";
    } catch (const System::InvalidOperationException& error) {
        EXPECT_EQ(error.Message(), "No element differs from the excluded one.");
    }
}

TEST_F(ArrayExtensionsTest, CutFromEndCountsCharacters) {
    EXPECT_EQ(ArrayExtensions::CutFromEnd("", 5), "");
    EXPECT_EQ(ArrayExtensions::CutFromEnd("hello", 2), "hel");
    EXPECT_EQ(ArrayExtensions::CutFromEnd("hi\xF0\x9F\x98\x80", 1), "hi");  // the emoji is one character
    // Five bytes but three characters, so cutting 3 is within range and leaves nothing.
    EXPECT_EQ(ArrayExtensions::CutFromEnd("\xC3\xA9t\xC3\xA9", 3), "");
    EXPECT_THROW(ArrayExtensions::CutFromEnd("abc", 4), System::ArgumentOutOfRangeException);
    EXPECT_THROW(ArrayExtensions::CutFromEnd("abc", -1), System::ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace Zorv::Tovak::Tools
