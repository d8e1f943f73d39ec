/*
 * Checks the size limits of a headless surface and that drawing goes on after a resize, reading
 * results back as pixels through the fixture's Draw.
 */
#include "engine/render/HeadlessSurface.h"

#include <gtest/gtest.h>

#include "engine/render/RenderTestScene.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

using HeadlessSurfaceTest = RenderTestScene;

TEST_F(HeadlessSurfaceTest, DefaultsToTheDeviceSizeAndRefusesSidesOutOfRange) {
    HeadlessSurface device;
    EXPECT_EQ(device.Width(), 1080);
    EXPECT_EQ(device.Height(), 1920);
    // Zero, a negative side and one past the upper limit of 16384, with the bad side in either
    // position.
    for (auto [width, height] : std::vector<std::pair<int, int>>{{0, 10}, {10, -1}, {16385, 10}}) {
        EXPECT_THROW(HeadlessSurface(width, height), System::ArgumentOutOfRangeException)
            << width << "x" << height;
        EXPECT_THROW(device.Resize(width, height), System::ArgumentOutOfRangeException)
            << width << "x" << height;
    }
    // The refused resizes left the size as it was.
    EXPECT_EQ(device.Width(), 1080);
}

TEST_F(HeadlessSurfaceTest, ResizeKeepsDrawingWithAFreshRenderer) {
    Ref<Canvas> canvas = MakeCanvas("canvas");
    auto texture = Painted(2, 2, [](int, int) { return kGreen; });
    MakeImage("image", canvas->GetTransform(), {1, 1}, {4, 4})->SetSprite(WholeSprite(texture));
    EXPECT_EQ(Draw()->GetPixel(2, 2), kGreen);
    SDL_Renderer* before = surface->SdlRenderer();
    surface->Resize(kWidth, kHeight);
    EXPECT_EQ(surface->SdlRenderer(), before);  // same size: nothing
    surface->Resize(20, 10);
    auto frame = Draw();
    EXPECT_EQ(frame->Width(), 20);
    EXPECT_EQ(frame->Height(), 10);
    // The image starts at (1, 1) and is 4 pixels wide, so it covers x from 1 to 4: x = 2 lies
    // inside and x = 6 outside.
    EXPECT_EQ(frame->GetPixel(2, 2), kGreen);
    EXPECT_EQ(frame->GetPixel(6, 2), kBlack);
}

}  // namespace
}  // namespace Engine
