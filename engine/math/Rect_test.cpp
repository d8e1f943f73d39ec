/*
 * Checks edge arithmetic, point containment and overlap, including rectangles of negative size.
 */
#include "engine/math/Rect.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(Rect, EdgesAndCentre) {
    const Rect rect{1, 2, 4, 6};
    EXPECT_EQ(rect.XMax(), 5);
    EXPECT_EQ(rect.YMax(), 8);
    EXPECT_EQ(rect.Center(), (Vector2{3, 5}));
    EXPECT_EQ(rect.Size(), (Vector2{4, 6}));
    // MinMax takes corners, not a size: 5 - 1 and 8 - 2 give the width 4 and height 6.
    EXPECT_EQ(Rect::MinMax(1, 2, 5, 8), rect);
}

struct ContainsCase {
    Vector2 point;
    bool inside;
};

TEST(Rect, ContainsIncludesLowerEdgesOnly) {
    const Rect rect{0, 0, 2, 2};
    // Starts at (2, 2) and extends back to (0, 0), covering the same square as `rect`, so each row
    // must give the same answer for both.
    const Rect flipped{2, 2, -2, -2};
    const ContainsCase table[] = {
        {{0, 0}, true},  {{1, 1}, true},      {{2, 1}, false},
        {{1, 2}, false}, {{-0.1f, 1}, false}, {{3, 3}, false},
    };
    for (const ContainsCase& row : table) {
        SCOPED_TRACE(::testing::Message() << row.point.x << "," << row.point.y);
        EXPECT_EQ(rect.Contains(row.point), row.inside);
        EXPECT_EQ(flipped.Contains(row.point), row.inside);
    }
}

TEST(Rect, OverlapsNeedsSharedInterior) {
    const Rect rect{0, 0, 2, 2};
    EXPECT_TRUE(rect.Overlaps({1, 1, 2, 2}));
    EXPECT_FALSE(rect.Overlaps({2, 0, 2, 2}));  // touching edge
    EXPECT_FALSE(rect.Overlaps({5, 5, 1, 1}));
    // Spans 1 to 3 on both axes once its edges are sorted, so it shares the square from 1 to 2.
    EXPECT_TRUE(rect.Overlaps({3, 3, -2, -2}));
}

}  // namespace
}  // namespace Engine
