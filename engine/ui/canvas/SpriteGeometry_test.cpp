/*
 * Checks the fit, fill and slice computations with numbers small enough to follow by hand. No
 * scene or canvas is needed: the functions take rects and return rects or quads, and the sliced
 * test builds its own sprite and texture.
 */
#include "engine/ui/canvas/SpriteGeometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Sprite.h"

namespace Engine {
namespace {

// In the tall case the aspect is 20 / 10 = 2, so a width of 100 allows a height of 50; a pivot of
// 1 puts all the spare 250 below it.
TEST(SpriteGeometryTest, PreserveAspectFitsInsideAndPlacesByPivot) {
    struct Case {
        std::string name;
        Engine::Rect rect;
        Vector2 size;
        Vector2 pivot;
        Engine::Rect expected;
    };
    const std::vector<Case> cases = {
        {"wide rect, centred", {0, 0, 200, 100}, {10, 10}, {0.5f, 0.5f}, {50, 0, 100, 100}},
        {"wide rect, left pivot", {0, 0, 200, 100}, {10, 10}, {0, 0.5f}, {0, 0, 100, 100}},
        {"tall rect, top pivot", {0, 0, 100, 300}, {20, 10}, {0.5f, 1}, {0, 250, 100, 50}},
        {"same aspect", {5, 5, 40, 20}, {4, 2}, {0.5f, 0.5f}, {5, 5, 40, 20}},
        {"no size", {0, 0, 40, 20}, {0, 2}, {0.5f, 0.5f}, {0, 0, 40, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpriteGeometry::PreserveAspect(c.rect, c.size, c.pivot), c.expected) << c.name;
}

// Amounts outside 0..1 are clamped and NaN counts as 0. From the high edge, an empty part sits at
// x 10 + 100 = 110.
TEST(SpriteGeometryTest, FillPartTakesTheAmountFromTheOrigin) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        bool vertical;
        int origin;
        float amount;
        Engine::Rect expected;
    };
    const Engine::Rect rect{10, 20, 100, 50};
    const std::vector<Case> cases = {
        {false, 0, 0.25f, {10, 20, 25, 50}}, {false, 1, 0.25f, {85, 20, 25, 50}},
        {true, 0, 0.5f, {10, 20, 100, 25}},  {true, 1, 0.5f, {10, 45, 100, 25}},
        {false, 0, 2.0f, {10, 20, 100, 50}}, {false, 0, -1.0f, {10, 20, 0, 50}},
        {false, 1, nan, {110, 20, 0, 50}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpriteGeometry::FillPart(rect, c.vertical, c.origin, c.amount), c.expected)
            << c.vertical << " " << c.origin << " " << c.amount;
    }
}

TEST(SpriteGeometryTest, SlicedCoversTheRectWithBordersAtTheirNaturalSize) {
    auto texture = std::make_shared<Texture2D>(32, 32);
    // A 12 x 12 area at (4, 8) with borders left 2, bottom 3, right 4, top 1.
    const Sprite sprite("s", texture, {4, 8, 12, 12}, {2, 3, 4, 1}, 50.0f);
    SpriteQuads quads;
    SpriteGeometry::Sliced(sprite, {100, 200, 60, 40}, 1.5f, true, quads);
    ASSERT_EQ(quads.count, 9);
    // 1 border pixel = 100 / 50 x 1.5 = 3 screen pixels.
    const Engine::Rect bottomLeft = quads.items[0].screen;
    EXPECT_EQ(bottomLeft, (Engine::Rect{100, 200, 6, 9}));
    EXPECT_EQ(quads.items[0].source, (Engine::Rect{4, 8, 2, 3}));
    // Item 4 is the centre when no slice is skipped. Its source starts at (4 + 2, 8 + 3) and
    // measures 12 - 2 - 4 by 12 - 3 - 1.
    const SpriteQuad& centre = quads.items[4];
    EXPECT_EQ(centre.source, (Engine::Rect{6, 11, 6, 8}));
    EXPECT_EQ(centre.screen, Engine::Rect::MinMax(106, 209, 148, 237));
    const SpriteQuad& topRight = quads.items[8];
    // The right border is 4 x 3 = 12 pixels and the top one 1 x 3 = 3, so the corner starts at 160
    // - 12 and 240 - 3.
    EXPECT_EQ(topRight.screen, Engine::Rect::MinMax(148, 237, 160, 240));
    EXPECT_EQ(topRight.source, Engine::Rect::MinMax(12, 19, 16, 20));

    // Too narrow for both side borders: they shrink together and the middle column goes.
    quads = {};
    SpriteGeometry::Sliced(sprite, {0, 0, 9, 40}, 1.5f, false, quads);
    // Side borders of 6 and 12 shrink to 3 and 6 in a width of 9. Three rows of two columns
    // remain, so item 1 is now the bottom right corner.
    EXPECT_EQ(quads.count, 6);
    EXPECT_EQ(quads.items[0].screen.width, 3.0f);
    EXPECT_EQ(quads.items[1].screen, Engine::Rect::MinMax(3, 0, 9, 9));
}

}  // namespace
}  // namespace Engine
