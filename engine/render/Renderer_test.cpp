/*
 * Small UI scenes are built out of canvases, images, groups and masks, drawn through the fixture's
 * surface, and checked by the pixels read back or by the renderer's counters for the last frame.
 * Probes sit just inside and just outside an edge, so an error of one pixel shows. Where blending
 * or rounding is involved, channels are compared with a tolerance instead of exactly. Tests that
 * loop over cases rebuild the world for each one, and the cache tests step the clock between
 * draws, because the renderer decides what to resample from one frame to the next.
 */
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/render/RenderTestScene.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/RectMask.h"

namespace Engine {
namespace {

using RendererTest = RenderTestScene;

// Compares the channels one by one, alpha included, and a single channel out of range fails the
// whole pixel. The default tolerance of 1 covers rounding: half of 255 is 127.5, which may land on
// 127 or 128.
bool Near(Color32 a, Color32 b, int tolerance = 1) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// The rect is half-open: x 10 with width 20 fills columns 10 to 29, and y 5 with height 8 fills
// rows 5 to 12. The probes check the first and last filled pixel and the nearest one beyond each
// of the four sides.
TEST_F(RendererTest, FlatImageFillsExactlyItsRectOverTheClearColour) {
    Ref<Canvas> canvas = MakeCanvas("canvas");
    MakeImage("flat", canvas->GetTransform(), {10, 5}, {20, 8}, {0, 1, 0, 1});
    // No camera: opaque black.
    auto frame = Draw();
    EXPECT_EQ(frame->GetPixel(10, 5), kGreen);
    EXPECT_EQ(frame->GetPixel(29, 12), kGreen);
    EXPECT_EQ(frame->GetPixel(9, 5), kBlack);
    EXPECT_EQ(frame->GetPixel(30, 5), kBlack);
    EXPECT_EQ(frame->GetPixel(10, 4), kBlack);
    EXPECT_EQ(frame->GetPixel(10, 13), kBlack);

    // A camera's colour, always opaque.
    Ref<Camera> camera = GameObject::Create("camera")->AddComponent<Camera>();
    // The colour is given with alpha 0, so a clear that honoured the alpha could not produce the
    // blue expected below.
    camera->SetBackgroundColor({0, 0, 1, 0});
    frame = Draw();
    EXPECT_EQ(frame->GetPixel(0, 0), kBlue);
    EXPECT_EQ(frame->GetPixel(15, 8), kGreen);
}

// Two ways of reading the same frame must agree on every pixel. The colour was picked to need no
// rounding: 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, so an exact comparison is possible.
TEST_F(RendererTest, ReadsBackWhatItDrewAsTheSurfaceHoldsIt) {
    Ref<Canvas> canvas = MakeCanvas("canvas");
    MakeImage("corner", canvas->GetTransform(), {0, 0}, {3, 2}, {0.2f, 0.4f, 0.6f, 1});
    surface->Draw();
    auto read = surface->Renderer().ReadPixels();
    // Has to be an assertion that ends the test, since the next line dereferences the result.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetPixels32(), surface->ReadPixels()->GetPixels32());
    EXPECT_EQ(read->GetPixel(0, 0), (Color32{51, 102, 153, 255}));
}

TEST_F(RendererTest, ColourTintAndGroupAlphaMultiply) {
    struct Case {
        std::string name;
        Engine::Color color;
        Engine::Color tint;
        float groupAlpha;
        Color32 expected;
    };
    const std::vector<Case> cases = {
        {"opaque", {1, 0.5f, 1, 1}, {0.5f, 1, 1, 1}, 1.0f, {128, 128, 255, 255}},
        // Half transparent over black: every channel halves.
        {"group alpha", {1, 0.5f, 1, 1}, {0.5f, 1, 1, 1}, 0.5f, {64, 64, 128, 255}},
        {"all three alphas", {1, 1, 1, 0.5f}, {1, 1, 1, 0.5f}, 0.5f, {32, 32, 32, 255}},
    };
    for (const Case& c : cases) {
        // Without the reset, the canvas of the case before would still be in the world and be
        // drawn as well. The scene is registered and activated again before any object of the new
        // case is created.
        World::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
        Ref<Canvas> canvas = MakeCanvas("canvas");
        Ref<RectTransform> group = Node("group", canvas->GetTransform(), {0, 0}, {64, 48});
        group->GetGameObject().AddComponent<CanvasGroup>()->SetAlpha(c.groupAlpha);
        Ref<Image> image = MakeImage("image", *group, {0, 0}, {64, 48}, c.color);
        image->SetTintColor(c.tint);
        // The second Draw in the message runs only when the check fails, because the streamed part
        // is not evaluated on success.
        EXPECT_TRUE(Near(Draw()->GetPixel(20, 20), c.expected)) << c.name << " " << Draw()->GetPixel(20, 20);
    }
}

// Opaque and translucent uses of one sprite alternate, so a colour or blend setting left over from
// the previous image would show in the next. The sprite is white, which lets each image's colour
// through unchanged: 0.5 gives about 128 and 0.25 about 64 over black.
TEST_F(RendererTest, ImagesSharingASpriteKeepTheirOwnColourAndBlendInOneFrame) {
    auto sprite = WholeSprite(Painted(2, 2, [](int, int) { return kWhite; }));
    Ref<Canvas> canvas = MakeCanvas("canvas");
    const std::vector<Engine::Color> colours = {
        {1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0, 0, 1, 1}, {1, 1, 1, 0.25f}};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Tiles start at x 0, 4, 8 and 12 and are 2 wide, so none overlaps its neighbour.
        MakeImage("tile", canvas->GetTransform(), {static_cast<float>(i) * 4, 0}, {2, 2}, colours[i])
            ->SetSprite(sprite);
    }
    auto frame = Draw();
    EXPECT_EQ(frame->GetPixel(0, 0), kRed);
    EXPECT_TRUE(Near(frame->GetPixel(4, 0), {0, 128, 0, 255})) << frame->GetPixel(4, 0);
    EXPECT_EQ(frame->GetPixel(8, 0), kBlue);
    EXPECT_TRUE(Near(frame->GetPixel(12, 0), {64, 64, 64, 255})) << frame->GetPixel(12, 0);
}

// Four images are skipped, each for a different reason: zero alpha, a place beyond the screen, a
// parent group at alpha 0, and a mask that leaves nothing of it.
TEST_F(RendererTest, SkipsWhatIsTransparentOffScreenOrClippedAway) {
    Ref<Canvas> canvas = MakeCanvas("canvas");
    MakeImage("shown", canvas->GetTransform(), {0, 0}, {10, 10});
    MakeImage("transparent", canvas->GetTransform(), {0, 0}, {10, 10}, {1, 1, 1, 0});
    MakeImage("off screen", canvas->GetTransform(), {200, 0}, {10, 10});
    Ref<RectTransform> group = Node("faded", canvas->GetTransform(), {0, 0}, {64, 48});
    group->GetGameObject().AddComponent<CanvasGroup>()->SetAlpha(0.0f);
    MakeImage("under a faded group", *group, {0, 0}, {10, 10});
    Ref<RectTransform> mask = Node("mask", canvas->GetTransform(), {40, 0}, {10, 10});
    mask->GetGameObject().AddComponent<RectMask>();
    // Positions are relative to the parent, so this one starts at 60,20. That is still on the
    // screen, which leaves the mask, covering 40 to 49 by 0 to 9, as the reason for skipping it.
    MakeImage("outside its mask", *mask, {20, 20}, {5, 5});
    MakeImage("on the screen edge", canvas->GetTransform(), {64, 0}, {0, 10});

    surface->Draw();
    const Renderer::Stats stats = surface->Renderer().LastFrameStats();
    EXPECT_EQ(stats.graphicsDrawn, 2);  // "shown", and the rect of no width on the edge
    EXPECT_EQ(stats.graphicsSkipped, 4);
    // Drawn graphics and fills are counted separately: the rect without width passes the
    // visibility test but has no pixels to fill.
    EXPECT_EQ(stats.fills, 1);
}

// The child starts at -10,-10 from a mask at 10,10, so it would cover the screen from 0,0. Only
// columns 10 to 29 and rows 10 to 19 may remain, and each side is probed one pixel beyond.
TEST_F(RendererTest, MaskClipsDrawingToItsRect) {
    Ref<Canvas> canvas = MakeCanvas("canvas");
    Ref<RectTransform> mask = Node("mask", canvas->GetTransform(), {10, 10}, {20, 10});
    mask->GetGameObject().AddComponent<RectMask>();
    MakeImage("wide", *mask, {-10, -10}, {64, 48}, {1, 0, 0, 1});
    auto frame = Draw();
    EXPECT_EQ(frame->GetPixel(10, 10), kRed);
    EXPECT_EQ(frame->GetPixel(29, 19), kRed);
    EXPECT_EQ(frame->GetPixel(9, 10), kBlack);
    EXPECT_EQ(frame->GetPixel(30, 15), kBlack);
    EXPECT_EQ(frame->GetPixel(15, 20), kBlack);
    EXPECT_EQ(frame->GetPixel(15, 9), kBlack);
    // An image drawn after the masked one is not clipped.
    MakeImage("free", canvas->GetTransform(), {40, 30}, {4, 4}, {0, 0, 1, 1});
    frame = Draw();
    EXPECT_EQ(frame->GetPixel(41, 31), kBlue);
    EXPECT_EQ(frame->GetPixel(9, 10), kBlack);
}

// The blue canvas is made last but has the lower order, so order of creation alone would give the
// wrong answer. Blue covers only columns 0 to 31, which keeps column 40 red whichever canvas is on
// top.
TEST_F(RendererTest, CanvasSortingOrderDecidesWhichIsOnTop) {
    Ref<Canvas> first = MakeCanvas("first", 5);
    MakeImage("red", first->GetTransform(), {0, 0}, {64, 48}, {1, 0, 0, 1});
    Ref<Canvas> second = MakeCanvas("second", 0);
    MakeImage("blue", second->GetTransform(), {0, 0}, {32, 48}, {0, 0, 1, 1});
    auto frame = Draw();
    EXPECT_EQ(frame->GetPixel(10, 10), kRed);
    // Moves from below 5 to above it on a live canvas; the next draw has to sort again.
    second->SetSortingOrder(6);
    frame = Draw();
    EXPECT_EQ(frame->GetPixel(10, 10), kBlue);
    EXPECT_EQ(frame->GetPixel(40, 10), kRed);
}

// The later sibling lies on top. Its alpha of 128 is about 0.502, so 127 of the red remains and
// 128 of blue is added.
TEST_F(RendererTest, SiblingsDrawInOrderAndAlphaBlendsOverWhatIsBelow) {
    Ref<Canvas> canvas = MakeCanvas("canvas");
    MakeImage("below", canvas->GetTransform(), {0, 0}, {64, 48}, {1, 0, 0, 1});
    auto texture = Painted(4, 4, [](int, int) { return Color32{0, 0, 255, 128}; });
    Ref<Image> above = MakeImage("above", canvas->GetTransform(), {0, 0}, {4, 4});
    above->SetSprite(WholeSprite(texture));
    const Color32 pixel = Draw()->GetPixel(1, 1);
    EXPECT_TRUE(Near(pixel, {127, 0, 128, 255})) << pixel;
}

// One texture mixes opaque and translucent areas, so it can be neither copied blindly nor treated
// as translucent throughout without care for the result. In the faded case the image's alpha of
// 0.5 multiplies the texture's: the left half blends at 0.5, the right at about 0.25, which gives
// 64 blue over 191 red.
TEST_F(RendererTest, OpaqueAreasCoverAndTranslucentOnesBlendAtEverySize) {
    // Left half opaque blue, right half half-transparent blue, over a red background.
    auto texture = Painted(4, 2, [](int x, int) {
        return Color32{0, 0, 255, static_cast<std::uint8_t>(x < 2 ? 255 : 128)};
    });
    struct Case {
        std::string name;
        Vector2 size;
        float alpha;
        Color32 left;
        Color32 right;
    };
    const std::vector<Case> cases = {
        {"as it is", {4, 2}, 1.0f, kBlue, {127, 0, 128, 255}},
        {"resampled", {8, 4}, 1.0f, kBlue, {127, 0, 128, 255}},
        {"faded", {4, 2}, 0.5f, {128, 0, 127, 255}, {191, 0, 64, 255}},
    };
    for (const Case& c : cases) {
        World::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
        Ref<Canvas> canvas = MakeCanvas("canvas");
        MakeImage("below", canvas->GetTransform(), {0, 0}, {64, 48}, {1, 0, 0, 1});
        MakeImage("above", canvas->GetTransform(), {0, 0}, c.size, {1, 1, 1, c.alpha})
            ->SetSprite(WholeSprite(texture));
        auto frame = Draw();
        EXPECT_TRUE(Near(frame->GetPixel(0, 0), c.left)) << c.name << " " << frame->GetPixel(0, 0);
        // The outermost columns are probed because they lie far enough from the middle that
        // filtering at the larger size does not mix the two halves.
        const int right = static_cast<int>(c.size.x) - 1;
        EXPECT_TRUE(Near(frame->GetPixel(right, 0), c.right)) << c.name << " " << frame->GetPixel(right, 0);
    }
}

// The border on screen is 3 x canvasScale x 100 / pixelsPerUnit. At 50 pixels per unit that is 6,
// at scale 2 it is 6 again, and at 300 with scale 3 the two cancel out to 3.
TEST_F(RendererTest, SlicedSpriteKeepsItsCornersAtTheirSizeWhenDrawnLarger) {
    // A 9 x 9 sprite with 3-pixel borders: each of its nine areas has a colour of its own.
    const Color32 areas[3][3] = {{{10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255}},
                                 {{40, 0, 0, 255}, {50, 0, 0, 255}, {60, 0, 0, 255}},
                                 {{70, 0, 0, 255}, {80, 0, 0, 255}, {90, 0, 0, 255}}};
    auto texture = Painted(9, 9, [&](int x, int y) { return areas[y / 3][x / 3]; });
    struct Case {
        float pixelsPerUnit;
        float canvasScale;
        int border;  // screen pixels
    };
    for (const Case& c : std::vector<Case>{{100, 1, 3}, {50, 1, 6}, {100, 2, 6}, {300, 3, 3}}) {
        World::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
        Ref<Canvas> canvas = MakeCanvas("canvas", 0, c.canvasScale);
        // Dividing by the canvas scale keeps the panel on the same screen pixels in every case,
        // columns 2 to 41 and rows 2 to 31, so one set of loops can check them all.
        Ref<Image> image = MakeImage("panel", canvas->GetTransform(), {2 / c.canvasScale, 2 / c.canvasScale},
                                     {40 / c.canvasScale, 30 / c.canvasScale});
        image->SetSprite(WholeSprite(texture, {3, 3, 3, 3}, c.pixelsPerUnit));
        image->SetType(ImageType::Sliced);
        auto frame = Draw();
        const int b = c.border;
        // Expected area of each screen pixel: columns 2..2+b, ..., rows likewise.
        auto areaOf = [&](int value, int low, int length) {
            if (value < low + b) return 0;
            if (value >= low + length - b) return 2;
            return 1;
        };
        for (int y = 2; y < 32; ++y) {
            for (int x = 2; x < 42; ++x) {
                // Ends the test at the first wrong pixel; otherwise one wrong border could report
                // hundreds of the 1200 pixels.
                ASSERT_EQ(frame->GetPixel(x, y), areas[areaOf(y, 2, 30)][areaOf(x, 2, 40)])
                    << "ppu " << c.pixelsPerUnit << " scale " << c.canvasScale << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(frame->GetPixel(1, 1), kBlack);
        EXPECT_EQ(frame->GetPixel(42, 32), kBlack);

        // Without its centre the middle shows what lies below.
        image->SetFillCenter(false);
        frame = Draw();
        EXPECT_EQ(frame->GetPixel(20, 15), kBlack);
        EXPECT_EQ(frame->GetPixel(2, 2), areas[0][0]);
    }
}

// The image covers 2 to 17 on both axes, so half of it ends between pixels 9 and 10. The inner
// probes touch that cut and expect a pure colour: pixel 9 maps to 3.75 in the texture, near enough
// to texel 4 for a filter reaching over the cut to mix in the other side.
TEST_F(RendererTest, FilledImageDrawsThePartItsAmountFills) {
    // Left half red, right half blue; bottom rows green on the right half so vertical fills show too.
    auto texture = Painted(8, 8, [](int x, int y) { return x < 4 ? kRed : (y < 4 ? kGreen : kBlue); });
    struct Case {
        FillMethod method;
        // 0 fills from the left or the bottom, 1 from the right or the top.
        int origin;
        // Probes: a pixel inside the filled part with its colour, a pixel outside (black).
        int inX, inY;
        Color32 inColour;
        int outX, outY;
    };
    const std::vector<Case> cases = {
        {FillMethod::Horizontal, 0, 9, 5, kRed, 11, 5},
        {FillMethod::Horizontal, 1, 10, 5, kGreen, 9, 5},
        {FillMethod::Vertical, 0, 15, 9, kGreen, 15, 11},
        {FillMethod::Vertical, 1, 15, 10, kBlue, 15, 9},
    };
    for (const Case& c : cases) {
        World::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
        Ref<Canvas> canvas = MakeCanvas("canvas");
        Ref<Image> image = MakeImage("bar", canvas->GetTransform(), {2, 2}, {16, 16});
        image->SetSprite(WholeSprite(texture));
        image->SetType(ImageType::Filled);
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillAmount(0.5f);
        auto frame = Draw();
        EXPECT_EQ(frame->GetPixel(c.inX, c.inY), c.inColour) << int(c.method) << " origin " << c.origin;
        EXPECT_EQ(frame->GetPixel(c.outX, c.outY), kBlack) << int(c.method) << " origin " << c.origin;
    }
}

// Follows one enlarged image and one at its native size through still and changing frames. A size
// seen in two frames running is worth resampling and keeping; one that changes each frame is not,
// since its picture would never be used again.
TEST_F(RendererTest, SteadyFramesReuseResampledSpritesAndAnimatedSizesDoNotFillTheCache) {
    auto texture = Painted(8, 8, [](int x, int y) {
        return Color32{static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 30), 0, 255};
    });
    Ref<Canvas> canvas = MakeCanvas("canvas");
    Ref<Image> image = MakeImage("grown", canvas->GetTransform(), {0, 0}, {20, 20});
    image->SetSprite(WholeSprite(texture));
    Ref<Image> native = MakeImage("native", canvas->GetTransform(), {30, 0}, {8, 8});
    native->SetSprite(WholeSprite(texture));
    Renderer& renderer = surface->Renderer();
    // The counts below are of frames drawn whole; a kept frame would redraw nothing that holds still.
    renderer.SetKeepsFrame(false);

    // The first frame resamples the grown one; the next copies both 1:1.
    surface->Draw();
    EXPECT_EQ(renderer.LastFrameStats().resamples, 1);
    // One upload serves both images, because they share the texture.
    EXPECT_EQ(renderer.TextureUploads(), 1);
    const auto first = surface->ReadPixels();
    // Each draw after the first needs a new frame begun, so that the renderer can tell a size that
    // held still from one that has just changed.
    Time::BeginFrame(1.0f / 60);
    surface->Draw();
    EXPECT_EQ(renderer.LastFrameStats().resamples, 0);
    EXPECT_EQ(renderer.LastFrameStats().copies, 2);
    EXPECT_EQ(renderer.LastFrameStats().scaledCopies, 0);
    EXPECT_EQ(renderer.TextureUploads(), 1);
    // The cached picture must give exactly the pixels of the frame that made it.
    EXPECT_EQ(surface->ReadPixels()->GetPixels32(), first->GetPixels32());

    // A size that changes every frame is copied scaled and never resampled...
    for (int size = 21; size < 26; ++size) {
        image->GetRectTransform()->SetSizeDelta({static_cast<float>(size), static_cast<float>(size)});
        Time::BeginFrame(1.0f / 60);
        surface->Draw();
        EXPECT_EQ(renderer.LastFrameStats().resamples, 0) << size;
        EXPECT_EQ(renderer.LastFrameStats().scaledCopies, 1) << size;
    }
    // Still just the 20 x 20 picture: the sizes 21 to 25 left nothing behind.
    EXPECT_EQ(renderer.ResampleCacheCount(), 1u);
    // ...until it holds still for a frame.
    Time::BeginFrame(1.0f / 60);
    surface->Draw();
    // This is the second frame at size 25, so the picture is now made and stored; the frame after
    // it copies the stored one.
    EXPECT_EQ(renderer.LastFrameStats().resamples, 1);
    Time::BeginFrame(1.0f / 60);
    surface->Draw();
    EXPECT_EQ(renderer.LastFrameStats().resamples, 0);
    EXPECT_EQ(renderer.LastFrameStats().copies, 2);
}

// Pictures take 4 bytes a pixel, so the bound is 810 bytes. Heights 10 and 9 need 400 + 360 = 760
// and fit; adding 320 for height 8 makes 1080, so the oldest goes and 680 remain.
TEST_F(RendererTest, ResampleCacheStaysWithinItsBoundDroppingTheLeastRecentlyUsed) {
    auto texture = Painted(4, 4, [](int, int) { return kWhite; });
    Ref<Canvas> canvas = MakeCanvas("canvas");
    Ref<Image> image = MakeImage("image", canvas->GetTransform(), {0, 0}, {10, 10});
    image->SetSprite(WholeSprite(texture));
    Renderer& renderer = surface->Renderer();
    // Room for two 10 x 10 pictures.
    renderer.SetResampleCacheCapacity(2 * 10 * 10 * 4 + 10);
    // Three heights, each drawn in a frame of its own after a gap (cold): each is resampled.
    for (int height : {10, 9, 8}) {
        image->GetRectTransform()->SetSizeDelta({10, static_cast<float>(height)});
        surface->Draw();
        EXPECT_EQ(renderer.LastFrameStats().resamples, 1) << height;
        // Two steps leave a whole frame in which the image was not drawn. With only one, the next
        // height would look like an animated size and be copied scaled instead of resampled.
        Time::BeginFrame(1.0f / 60);
        Time::BeginFrame(1.0f / 60);
    }
    EXPECT_EQ(renderer.ResampleCacheCount(), 2u);
    EXPECT_LE(renderer.ResampleCacheBytes(), 2u * 10 * 10 * 4 + 10);
    // 9 and 8 are held; 10, the oldest, went.
    image->GetRectTransform()->SetSizeDelta({10, 9});
    surface->Draw();
    EXPECT_EQ(renderer.LastFrameStats().resamples, 0);
    image->GetRectTransform()->SetSizeDelta({10, 10});
    Time::BeginFrame(1.0f / 60);
    Time::BeginFrame(1.0f / 60);
    surface->Draw();
    EXPECT_EQ(renderer.LastFrameStats().resamples, 1);
    // A picture larger than the whole bound is copied scaled and never kept.
    image->GetRectTransform()->SetSizeDelta({40, 40});
    Time::BeginFrame(1.0f / 60);
    Time::BeginFrame(1.0f / 60);
    surface->Draw();
    EXPECT_EQ(renderer.LastFrameStats().resamples, 0);
    EXPECT_EQ(renderer.LastFrameStats().scaledCopies, 1);
    EXPECT_LE(renderer.ResampleCacheBytes(), 2u * 10 * 10 * 4 + 10);
}

// SetPixel alone changes nothing on screen; Apply makes the next draw upload again. Three draws
// therefore cost two uploads, the middle one using the pixels it already has.
TEST_F(RendererTest, TextureChangesShowOnceApplied) {
    auto texture = Painted(4, 4, [](int, int) { return kRed; });
    Ref<Canvas> canvas = MakeCanvas("canvas");
    MakeImage("image", canvas->GetTransform(), {0, 0}, {4, 4})->SetSprite(WholeSprite(texture));
    EXPECT_EQ(Draw()->GetPixel(1, 1), kRed);
    texture->SetPixel(1, 1, kGreen);
    // Like a GPU copy, the uploaded pixels stay until Apply.
    EXPECT_EQ(Draw()->GetPixel(1, 1), kRed);
    texture->Apply();
    EXPECT_EQ(Draw()->GetPixel(1, 1), kGreen);
    EXPECT_EQ(surface->Renderer().TextureUploads(), 2);

    // A copy is another texture, never mistaken for the one it came from.
    Texture2D copy = *texture;
    EXPECT_NE(copy.Identity(), texture->Identity());
}

// NaN, infinite and enormous rects must neither be drawn nor keep the images after them from being
// drawn. The good image is created last for that reason, and pixel 5,5 lies inside several of the
// bad rects, so drawing them would show there.
TEST_F(RendererTest, NonFiniteGeometryIsSkippedWithoutHarm) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Console::Capture capture;
    Ref<Canvas> canvas = MakeCanvas("canvas");
    MakeImage("nan", canvas->GetTransform(), {nan, 0}, {10, 10});
    MakeImage("infinite", canvas->GetTransform(), {0, 0}, {inf, 10});
    // These numbers are finite, but they lie beyond the range of a 32-bit int, so a check for NaN
    // and infinity alone would let them through to a conversion that is undefined.
    MakeImage("huge", canvas->GetTransform(), {-3e9f, 0}, {6e9f, 10});
    auto texture = Painted(2, 2, [](int, int) { return kRed; });
    Ref<Image> sprite = MakeImage("scaled to nothing", canvas->GetTransform(), {0, 0}, {10, 10});
    sprite->SetSprite(WholeSprite(texture));
    sprite->GetTransform().SetLocalScale({nan, nan, 1});
    MakeImage("fine", canvas->GetTransform(), {20, 20}, {2, 2}, {0, 1, 0, 1});
    auto frame = Draw();
    EXPECT_EQ(frame->GetPixel(20, 20), kGreen);
    EXPECT_EQ(frame->GetPixel(5, 5), kBlack);
}

}  // namespace
}  // namespace Engine
