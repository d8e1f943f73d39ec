/*
 * Checks an image's settings and the draw calls they lead to, without rendering anything. The
 * fixture hands the image a screen rect directly and gets back the recorded calls, so the layout
 * of the canvas does not affect the expected rects. Textures are told apart by address, and a null
 * one marks a plain fill. The last test leaves drawing aside and checks the rect transform that
 * the native size is written to.
 */
#include "engine/ui/canvas/Image.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/render/DrawContext.h"
#include "engine/render/RenderTestScene.h"

namespace Engine {
namespace {

// Notes every call instead of drawing.
class RecordingContext : public DrawContext {
public:
    // The texture pointer is only borrowed, so the sprite must outlive any comparison made with a
    // recorded call.
    struct Call {
        const Texture2D* texture = nullptr;  // null for a fill
        Engine::Rect source;
        Engine::Rect screen;
        Engine::Color color;
    };
    void FillRect(const Engine::Rect& screenRect, Engine::Color color) override {
        calls.push_back({nullptr, {}, screenRect, color});
    }
    void DrawTexture(const Texture2D& texture, const Engine::Rect& source, const Engine::Rect& screenRect,
                     Engine::Color color) override {
        calls.push_back({&texture, source, screenRect, color});
    }
    std::vector<Call> calls;
};

class ImageTest : public RenderTestScene {
public:
    std::vector<RecordingContext::Call> DrawCalls(const Image& image, const Engine::Rect& screen,
                                                  float pixelScale = 1) {
        RecordingContext context;
        // The channels of the colour differ, so a swapped or dropped one would show in a
        // comparison.
        image.Draw(context, DrawState{screen, {1, 0.5f, 0.25f, 1}, pixelScale});
        return context.calls;
    }
};

TEST_F(ImageTest, FillAmountAndOriginAreKeptInRange) {
    Ref<Canvas> canvas = MakeCanvas("canvas");
    Ref<Image> image = MakeImage("image", canvas->GetTransform(), {0, 0}, {10, 10});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Pairs of the value given and the value kept: one in range, one below, one above, and NaN.
    const std::vector<std::pair<float, float>> amounts = {{0.3f, 0.3f}, {-1, 0}, {7, 1}, {nan, 0}};
    for (auto [given, kept] : amounts) {
        image->SetFillAmount(given);
        EXPECT_EQ(image->FillAmount(), kept) << given;
    }
    // Origins are not clamped: 3 becomes 0, not 1.
    for (auto [given, kept] : std::vector<std::pair<int, int>>{{1, 1}, {0, 0}, {3, 0}, {-1, 0}}) {
        image->SetFillOrigin(given);
        EXPECT_EQ(image->FillOrigin(), kept) << given;
    }
}

TEST_F(ImageTest, WithoutASpriteDrawsItsColourAndFillsPartly) {
    Ref<Canvas> canvas = MakeCanvas("canvas");
    Ref<Image> image = MakeImage("image", canvas->GetTransform(), {0, 0}, {10, 10});
    auto calls = DrawCalls(*image, {0, 0, 40, 20});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].texture, nullptr);
    EXPECT_EQ(calls[0].screen, (Engine::Rect{0, 0, 40, 20}));
    EXPECT_EQ(calls[0].color, (Engine::Color{1, 0.5f, 0.25f, 1}));
    image->SetType(ImageType::Filled);
    image->SetFillOrigin(1);
    image->SetFillAmount(0.25f);
    calls = DrawCalls(*image, {0, 0, 40, 20});
    ASSERT_EQ(calls.size(), 1u);
    // A quarter of the width of 40 is 10, and filling from the right starts it at 40 - 10 = 30.
    EXPECT_EQ(calls[0].screen, (Engine::Rect{30, 0, 10, 20}));
    // A sprite whose texture is missing counts as no sprite.
    image->SetSprite(std::make_shared<Sprite>("broken", nullptr, Engine::Rect{0, 0, 4, 4}));
    calls = DrawCalls(*image, {0, 0, 40, 20});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].texture, nullptr);
}

TEST_F(ImageTest, OverrideSpriteIsDrawnInsteadAndTheSpriteStays) {
    Ref<Canvas> canvas = MakeCanvas("canvas");
    Ref<Image> image = MakeImage("image", canvas->GetTransform(), {0, 0}, {10, 10});
    // Each sprite gets a texture of its own, so the recorded address tells which one was drawn.
    auto normal = WholeSprite(Painted(4, 4, [](int, int) { return kRed; }));
    auto pressed = WholeSprite(Painted(4, 4, [](int, int) { return kBlue; }));
    image->SetSprite(normal);
    EXPECT_EQ(DrawCalls(*image, {0, 0, 4, 4}).at(0).texture, &normal->Texture());
    image->SetOverrideSprite(pressed);
    EXPECT_EQ(DrawCalls(*image, {0, 0, 4, 4}).at(0).texture, &pressed->Texture());
    EXPECT_EQ(image->GetSprite(), normal);
    EXPECT_EQ(image->ActiveSprite(), pressed);
    // Clearing the override must bring the first sprite back without setting it again.
    image->SetOverrideSprite(nullptr);
    EXPECT_EQ(DrawCalls(*image, {0, 0, 4, 4}).at(0).texture, &normal->Texture());
}

TEST_F(ImageTest, PreserveAspectAppliesToSimpleAndFilledNotSliced) {
    Ref<Canvas> canvas = MakeCanvas("canvas");
    Ref<Image> image = MakeImage("image", canvas->GetTransform(), {0, 0}, {10, 10});
    // With the pivot at the lower-left corner the fitted picture starts at 0, 0, which keeps the
    // expected rects simple.
    image->GetRectTransform()->SetPivot({0, 0});
    // 20 x 10 pixels, borders of 2.
    image->SetSprite(WholeSprite(Painted(20, 10, [](int, int) { return kRed; }), {2, 2, 2, 2}));
    image->SetPreserveAspect(true);
    const Engine::Rect tall{0, 0, 40, 100};
    // The width limits the fit: 40 / 20 = 2 against 100 / 10 = 10, so the sprite is drawn at twice
    // its size, 40 x 20.
    EXPECT_EQ(DrawCalls(*image, tall).at(0).screen, (Engine::Rect{0, 0, 40, 20}));
    image->SetType(ImageType::Filled);
    image->SetFillAmount(0.5f);
    auto filled = DrawCalls(*image, tall).at(0);
    // Half is taken of the fitted width of 40, not of the given rect, and the source is halved
    // from 20 to 10 alongside it.
    EXPECT_EQ(filled.screen, (Engine::Rect{0, 0, 20, 20}));
    EXPECT_EQ(filled.source, (Engine::Rect{0, 0, 10, 10}));
    image->SetType(ImageType::Sliced);
    // Borders on all four sides give 3 x 3 slices with the centre drawn. Preserving the aspect is
    // still on and does not turn this into a single quad.
    EXPECT_EQ(DrawCalls(*image, tall).size(), 9u);
    // Sliced without borders draws whole, like simple.
    image->SetSprite(WholeSprite(Painted(20, 10, [](int, int) { return kRed; })));
    image->SetPreserveAspect(false);
    auto whole = DrawCalls(*image, tall);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].screen, tall);
    // A filled amount of zero draws nothing.
    image->SetType(ImageType::Filled);
    image->SetFillAmount(0.0f);
    EXPECT_TRUE(DrawCalls(*image, tall).empty());
}

TEST_F(ImageTest, SetNativeSizeTakesTheSpritesNaturalSize) {
    Ref<Canvas> canvas = MakeCanvas("canvas");
    Ref<Image> image = MakeImage("image", canvas->GetTransform(), {0, 0}, {10, 10});
    // Anchors set apart make both outcomes visible: they must stay apart without a sprite and come
    // together with one.
    image->GetRectTransform()->SetAnchorMax({1, 1});
    image->SetNativeSize();
    EXPECT_EQ(image->GetRectTransform()->SizeDelta(), (Vector2{10, 10}));  // no sprite: unchanged
    EXPECT_EQ(image->GetRectTransform()->AnchorMax(), (Vector2{1, 1}));
    // 60 x 30 pixels at 300 per unit: 20 x 10 canvas units.
    const Engine::Rect area{0, 0, 60, 30};
    image->SetSprite(std::make_shared<Sprite>("s", Painted(64, 64, [](int, int) { return kRed; }), area,
                                              Vector4{}, 300.0f));
    image->SetNativeSize();
    EXPECT_EQ(image->GetRectTransform()->SizeDelta(), (Vector2{20, 10}));
    EXPECT_EQ(image->GetRectTransform()->AnchorMax(), image->GetRectTransform()->AnchorMin());
    // The anchors now coincide, so the resulting size is the size delta alone, whatever the parent
    // measures.
    EXPECT_EQ(image->GetRectTransform()->Rect().Size(), (Vector2{20, 10}));
}

}  // namespace
}  // namespace Engine
