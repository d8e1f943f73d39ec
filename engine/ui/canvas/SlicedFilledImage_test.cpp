/*
 * Checks the filled part twice: as numbers from FilledRect, and as pixels of a drawn frame. The
 * first test passes the caps' length in directly and needs no sprite; the second takes it from a
 * painted sprite's borders, so it also covers the path through Draw.
 */
#include "engine/ui/canvas/SlicedFilledImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/RenderTestScene.h"

namespace Engine {
namespace {

using SlicedFilledImageTest = RenderTestScene;

// The vertical cases fill along the height of 20. A quarter would be 5 and is raised to the caps'
// 12; three quarters from the top is 15, starting at 10 + 20 - 15 = 15.
TEST_F(SlicedFilledImageTest, FilledPartNeverGetsShorterThanTheCaps) {
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Engine::Rect expected;
    };
    const Engine::Rect bar{10, 10, 100, 20};
    const std::vector<Case> cases = {
        {FillMethod::Horizontal, 0, 0.5f, {10, 10, 50, 20}},
        {FillMethod::Horizontal, 0, 0.05f, {10, 10, 12, 20}},  // the caps' 12 pixels
        {FillMethod::Horizontal, 1, 0.5f, {60, 10, 50, 20}},
        {FillMethod::Horizontal, 0, 1.0f, {10, 10, 100, 20}},
        {FillMethod::Horizontal, 0, 0.0f, {10, 10, 0, 20}},
        {FillMethod::Vertical, 0, 0.25f, {10, 10, 100, 12}},
        {FillMethod::Vertical, 1, 0.75f, {10, 15, 100, 15}},
    };
    Ref<Canvas> canvas = MakeCanvas("canvas");
    Ref<SlicedFilledImage> image = Node("bar", canvas->GetTransform(), {0, 0}, {1, 1})
                                       ->GetGameObject()
                                       .AddComponent<SlicedFilledImage>();
    for (const Case& c : cases) {
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillAmount(c.amount);
        EXPECT_EQ(image->FilledRect(bar, 12.0f), c.expected)
            << int(c.method) << " " << c.origin << " " << c.amount;
    }
}

TEST_F(SlicedFilledImageTest, HalfFilledBarShowsBothCapsWhole) {
    // 9 x 3 sprite: 3-pixel caps, red left, blue right, green middle.
    auto texture = Painted(9, 3, [](int x, int) { return x < 3 ? kRed : (x >= 6 ? kBlue : kGreen); });
    Ref<Canvas> canvas = MakeCanvas("canvas");
    Ref<SlicedFilledImage> image = Node("bar", canvas->GetTransform(), {0, 10}, {40, 3})
                                       ->GetGameObject()
                                       .AddComponent<SlicedFilledImage>();
    image->SetSprite(WholeSprite(texture, {3, 0, 3, 0}));
    image->SetFillAmount(0.5f);
    // Half of 40 pixels is 20, so the caps take columns 0 to 2 and 17 to 19 and the middle
    // stretches over the 14 between. Row 11 is the middle one of the bar's three.
    auto frame = Draw();
    for (int x = 0; x < 3; ++x) EXPECT_EQ(frame->GetPixel(x, 11), kRed) << x;
    for (int x = 3; x < 17; ++x) EXPECT_EQ(frame->GetPixel(x, 11), kGreen) << x;
    for (int x = 17; x < 20; ++x) EXPECT_EQ(frame->GetPixel(x, 11), kBlue) << x;
    EXPECT_EQ(frame->GetPixel(20, 11), kBlack);
    // From the right, the same bar mirrored in place.
    image->SetFillOrigin(1);
    // The bar now covers columns 20 to 39, but the sprite is not flipped: red stays on its left.
    frame = Draw();
    EXPECT_EQ(frame->GetPixel(19, 11), kBlack);
    EXPECT_EQ(frame->GetPixel(20, 11), kRed);
    EXPECT_EQ(frame->GetPixel(39, 11), kBlue);
    // Column 39 would hold the blue cap if an amount of 0 were still raised to the caps' length.
    image->SetFillAmount(0.0f);
    EXPECT_EQ(Draw()->GetPixel(39, 11), kBlack);
}

}  // namespace
}  // namespace Engine
