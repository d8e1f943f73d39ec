// Redrawing only what changed must give the picture a full redraw gives: every frame of a scripted
// sequence is drawn twice, into a surface that keeps its frame and into one drawn whole, and compared.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/DirtyRegion.h"
#include "engine/render/Font.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/Renderer.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/tween/Tween.h"
#include "engine/ui/widgets/ScrollRect.h"

namespace Engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// 24000 pixels in all, so the kept surface is redrawn in part up to 18000 dirty ones.
constexpr int kWidth = 120;
constexpr int kHeight = 200;

std::shared_ptr<Sprite> PaintedSprite(int width, int height, Vector4 border,
                                      const std::function<Color32(int, int)>& paint) {
    auto texture = std::make_shared<Texture2D>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) texture->SetPixel(x, y, paint(x, y));
    }
    const Engine::Rect rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    return std::make_shared<Sprite>("painted", std::move(texture), rect, border, 100.0f);
}

// A card with soft, translucent corners, so blending over what lies below shows in every slice.
std::shared_ptr<Sprite> CardSprite() {
    return PaintedSprite(12, 12, {4, 4, 4, 4}, [](int x, int y) {
        // The distance to the nearest border: 0 on the outer ring, which gets alpha 90, and 5 in
        // the middle. The colours peak at 200 + 11 * 4 = 244 and 180 + 11 * 6 = 246, within a
        // byte.
        const int edge = std::min(std::min(x, 11 - x), std::min(y, 11 - y));
        return Color32{static_cast<std::uint8_t>(200 + x * 4), 220, static_cast<std::uint8_t>(180 + y * 6),
                       static_cast<std::uint8_t>(edge == 0 ? 90 : 255)};
    });
}

// Each clock step makes the host run a frame, whose render step is DrawBoth, so a test only
// changes the scene and calls Run, and the pictures are compared on the way. `stats` describes the
// kept surface's last frame; `label` names the phase in a failure message.
class RendererRedrawTest : public ::testing::Test {
public:
    // World, Screen and Time are shared by the whole process, so what an earlier test left in them
    // is reset before the host boots.
    void SetUp() override {
        World::Reset();
        Screen::Reset();
        Time::Reset();
        std::string error;
        ASSERT_TRUE(Font::Initialize(error)) << error;
        SceneManager::RegisterScene("Main", {});
        host = std::make_unique<HeadlessHost>(clock);
        host->Boot();
        Screen::SetResolution(kWidth, kHeight);
        kept = std::make_unique<HeadlessSurface>(kWidth, kHeight);
        whole = std::make_unique<HeadlessSurface>(kWidth, kHeight);
        whole->Renderer().SetKeepsFrame(false);
        host->SetRenderStep([this] { DrawBoth(); });
    }
    // The host goes first, because its render step draws into the two surfaces.
    void TearDown() override {
        host.reset();
        kept.reset();
        whole.reset();
        World::Reset();
        Screen::Reset();
        Time::Reset();
    }

    // Both surfaces draw the frame; their pixels must agree.
    void DrawBoth() {
        kept->Draw();
        whole->Draw();
        ++frames;
        stats = kept->Renderer().LastFrameStats();
        // A frame lands in one of the three counters: whole, partial or unchanged. A whole redraw
        // reports the entire screen as dirty, so it cannot pass for unchanged.
        if (stats.fullRedraw) ++fullFrames;
        if (!stats.fullRedraw && stats.dirtyPixels > 0) ++partialFrames;
        if (stats.dirtyPixels == 0) ++unchangedFrames;
        const auto mine = kept->ReadPixels();
        const auto theirs = whole->ReadPixels();
        const auto& a = mine->GetPixels32();
        const auto& b = theirs->GetPixels32();
        // One index serves both lists, so the two surfaces must have the same size.
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i]) continue;
            const Color32 p = a[i];
            const Color32 q = b[i];
            // Reports without stopping, so later frames are still compared, and the break keeps it
            // to one pixel per frame. Index 250 is x 10, y 2, counted from the bottom row.
            ADD_FAILURE() << "frame " << frames << " (" << label << ") differs first at x " << i % kWidth
                          << " y " << i / kWidth << ": kept (" << int(p.r) << "," << int(p.g) << ","
                          << int(p.b) << ") whole (" << int(q.r) << "," << int(q.g) << "," << int(q.b)
                          << "), " << stats.dirtyRects << " dirty rects";
            ++mismatches;
            break;
        }
    }

    static Ref<Canvas> MakeCanvas(const std::string& name, int order) {
        Ref<GameObject> object = GameObject::Create(name);
        object->AddComponent<RectTransform>();
        Ref<Canvas> canvas = object->AddComponent<Canvas>();
        canvas->SetSortingOrder(order);
        return canvas;
    }
    // Anchored and pivoted at the parent's lower-left corner, in screen pixels (canvas scale 1).
    static Ref<RectTransform> Node(const std::string& name, Transform& parent, Vector2 position,
                                   Vector2 size) {
        Ref<RectTransform> rect = GameObject::Create(name, &parent)->AddComponent<RectTransform>();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetPivot({0, 0});
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        return rect;
    }
    // Without a sprite `type` is ignored and the image keeps just its colour.
    static Ref<Image> AddImage(RectTransform& rect, Engine::Color color,
                               const std::shared_ptr<Sprite>& sprite = nullptr,
                               ImageType type = ImageType::Sliced) {
        Ref<Image> image = rect.GetGameObject().AddComponent<Image>();
        image->SetColor(color);
        if (sprite) {
            image->SetSprite(sprite);
            image->SetType(type);
        }
        return image;
    }
    static Ref<Text> AddText(RectTransform& rect, const std::string& content, float size) {
        Ref<Text> text = rect.GetGameObject().AddComponent<Text>();
        text->SetFontSize(size);
        text->SetColor({0.1f, 0.05f, 0.3f, 1});
        text->SetAlignment(TextAnchor::MiddleCenter);
        text->SetText(content);
        return text;
    }
    // A tween of 0.3 seconds takes 18 of these steps, so a longer run ends with frames in which
    // nothing moves.
    void Run(int count) {
        for (int i = 0; i < count; ++i) clock.Step(kFrame);
    }

    ManualClock clock{kFrame};
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<HeadlessSurface> kept;
    std::unique_ptr<HeadlessSurface> whole;
    Renderer::Stats stats;
    std::string label = "start";
    int frames = 0;
    int fullFrames = 0;
    int partialFrames = 0;
    int unchangedFrames = 0;
    int mismatches = 0;
};

// Takes one screen through the changes that a partial redraw can get wrong: motion, scrolling
// under a mask, scaling, fading, reordering and hiding. DrawBoth compares the pictures; the
// expectations at the end also make sure that partial and empty frames really occurred.
TEST_F(RendererRedrawTest, ScriptedScreenMatchesAFullRedrawInEveryFrame) {
    Ref<Camera> camera = GameObject::Create("camera")->AddComponent<Camera>();
    camera->SetBackgroundColor({0.1f, 0.1f, 0.2f, 1});
    const auto card = CardSprite();
    const auto gradient = PaintedSprite(5, 9, {}, [](int x, int y) {
        return Color32{static_cast<std::uint8_t>(40 + x * 30), 30, static_cast<std::uint8_t>(60 + y * 20),
                       255};
    });

    Ref<Canvas> canvas = MakeCanvas("screen", 0);
    Transform& root = canvas->GetTransform();
    // A stretched background (resampled once), a header card with a title and a score that changes.
    AddImage(*Node("background", root, {0, 0}, {kWidth, kHeight}), Engine::Color::White(), gradient,
             ImageType::Simple);
    Ref<RectTransform> header = Node("header", root, {4, 172}, {112, 24});
    AddImage(*header, Engine::Color::White(), card);
    Ref<Text> score = AddText(*Node("score", *header, {60, 0}, {50, 24}), "0", 12);
    AddText(*Node("title", *header, {4, 0}, {56, 24}), "Words", 12);

    // A masked list of rows that scrolls.
    Ref<RectTransform> view = Node("view", root, {6, 96}, {108, 72});
    view->GetGameObject().AddComponent<RectMask>();
    Ref<ScrollRect> scroll = view->GetGameObject().AddComponent<ScrollRect>();
    Ref<RectTransform> content =
        GameObject::Create("content", &view->GetTransform())->AddComponent<RectTransform>();
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    // 12 rows at a pitch of 18 make 216 pixels in a view of 72, leaving 144 to scroll.
    content->SetSizeDelta({0, 12 * 18});
    scroll->SetContent(content);
    scroll->SetViewport(view);
    scroll->SetHorizontal(false);
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    for (int i = 0; i < 12; ++i) {
        Ref<RectTransform> row =
            GameObject::Create("row", &content->GetTransform())->AddComponent<RectTransform>();
        row->SetAnchorMin({0, 1});
        row->SetAnchorMax({1, 1});
        row->SetPivot({0.5f, 1});
        row->SetAnchoredPosition({0, -18.0f * static_cast<float>(i)});
        row->SetSizeDelta({-4, 16});
        AddImage(*row, {0.9f, 0.85f, 1.0f, 1}, card);
        AddText(*Node("name", *row, {4, 0}, {80, 16}), "Row " + std::to_string(i + 1), 10);
    }

    // The board: 4 x 4 tiles with letters; a drag lights the tiles it passes.
    std::vector<Ref<Image>> tiles;
    for (int i = 0; i < 16; ++i) {
        // Columns start at x 8, 34, 60 and 86 with tiles 24 wide, rows at y 6, 28, 50 and 72 with
        // tiles 20 high; the top row ends at 92, below the list at 96.
        const float x = 8.0f + static_cast<float>(i % 4) * 26.0f;
        const float y = 6.0f + static_cast<float>(i / 4) * 22.0f;
        Ref<RectTransform> tile = Node("tile", root, {x, y}, {24, 20});
        tiles.push_back(AddImage(*tile, {1, 0.8f, 0.3f, 1}, card));
        AddText(*Node("letter", *tile, {0, 0}, {24, 20}), std::string(1, static_cast<char>('A' + i)), 12);
    }
    // Half transparent, so the tiles beneath show through and must be drawn again wherever it
    // moves.
    Ref<Image> finger = AddImage(*Node("finger", root, {8, 6}, {10, 10}), {1, 1, 1, 0.5f});

    // A toast that slides down from above the top edge, and a popup on its own canvas.
    Ref<RectTransform> toast = Node("toast", root, {20, 204}, {80, 18});
    // The toast starts at y 204, above the 200 pixel screen, so Visit skips its graphics until it
    // slides in.
    AddImage(*toast, Engine::Color::White(), card);
    AddText(*Node("message", *toast, {0, 0}, {80, 18}), "Nice word!", 10);
    Ref<Canvas> popupCanvas = MakeCanvas("popups", 5);
    // x 130 is past the right edge at 120, so the popup starts off screen too, and order 5 puts
    // its canvas on top.
    Ref<RectTransform> popup = Node("popup", popupCanvas->GetTransform(), {130, 60}, {90, 70});
    Ref<CanvasGroup> popupGroup = popup->GetGameObject().AddComponent<CanvasGroup>();
    AddImage(*popup, Engine::Color::White(), card);
    AddText(*Node("question", *popup, {5, 30}, {80, 30}), "Play again?", 11);
    Ref<Image> button = AddImage(*Node("yes", *popup, {20, 6}, {50, 18}), {0.4f, 0.3f, 1, 1}, card);

    label = "settle";
    // The first frame has nothing to compare with and is drawn whole; the next ones let scaled
    // copies settle.
    Run(3);

    label = "toast slides in";
    // It comes to rest over the top of the list, from y 150 to 168, so the scrolling that follows
    // has to redraw rows under a graphic that itself stays unchanged.
    Tween::AnchorPosY(toast, 150, 0.3f);
    Run(24);

    label = "scroll";
    for (int i = 0; i < 10; ++i) {
        scroll->SetVerticalNormalizedPosition(1.0f - 0.07f * static_cast<float>(i + 1));
        Run(1);
    }

    label = "board drag";
    for (int step = 0; step < 12; ++step) {
        // Lights tiles 0, 5, 10, 15, 4 and 9, each for two steps; the second step sets a colour
        // the tile already has and changes nothing there.
        const int tile = (step / 2) * 5 % 16;
        tiles[static_cast<std::size_t>(tile)]->SetColor({0.3f, 0.9f, 0.4f, 1});
        // 5.5 per step puts the finger on half pixels in every other frame, where rounding decides
        // which pixels it covers.
        finger->GetRectTransform()->SetAnchoredPosition(
            {8.0f + 7.0f * static_cast<float>(step), 6.0f + 5.5f * static_cast<float>(step)});
        if (step % 3 == 0) score->SetText(std::to_string(step * 10));
        Run(1);
    }

    label = "popup slides in and pops";
    Tween::AnchorPosX(popup, 15, 0.25f);
    Run(20);
    // The size jumps to 0.8 and then changes during the tween, so the same textures are asked for
    // at ever new sizes.
    popup->GetTransform().SetLocalScale({0.8f, 0.8f, 1});
    Tween::Scale(Ref<Transform>(popup), 1.0f, 0.2f);
    Run(16);
    // It ends at a size never drawn before: copied scaled in its last frame, resampled in the next one
    // with nothing else changed.
    Tween::Scale(Ref<Transform>(popup), 1.15f, 0.1f);
    Run(10);

    label = "popup fades, sorts below, hides";
    // The group's alpha goes into the colour of each graphic in the popup, so the calls of all of
    // them change while it fades.
    Tween::Fade(popupGroup, 0.4f, 0.2f);
    Run(14);
    button->SetTintColor({0.7f, 0.7f, 0.7f, 1});
    Run(1);
    // Only the order changes, not one call. The popup's records now come first and are found at
    // the end of the old list, so the graphics of the other canvas all count as out of order; the
    // background among them covers the screen, and the frame is drawn whole.
    popupCanvas->SetSortingOrder(-1);
    Run(2);
    // The way back is cheaper: the screen's graphics are found in rising order and kept, and only
    // the popup's, found before them, are redrawn.
    popupCanvas->SetSortingOrder(5);
    Run(2);
    button->SetEnabled(false);
    Run(1);
    popup->GetGameObject().SetActive(false);
    Run(2);

    label = "toast slides out";
    Tween::AnchorPosY(toast, 204, 0.3f);
    Run(22);

    label = "sibling order and camera colour";
    // At 20, 16 the tile overlaps tiles 1, 4 and 5, which it now has to cover as the last sibling.
    tiles[0]->GetTransform().SetAsLastSibling();
    tiles[0]->GetRectTransform()->SetAnchoredPosition({20, 16});
    Run(1);
    // Forces a whole redraw although the opaque background hides the colour, since CollectChanges
    // gives up when the clear colour differs.
    camera->SetBackgroundColor({0.2f, 0.1f, 0.1f, 1});
    Run(2);

    label = "still";
    // The checks on `stats` below look at the last frame alone, so it has to be one without a
    // change.
    Run(3);

    EXPECT_EQ(mismatches, 0);
    // The comparison means something only if most frames were in fact drawn in part or not at all.
    EXPECT_GT(partialFrames, frames / 2) << fullFrames << " full of " << frames;
    EXPECT_GT(unchangedFrames, 3);
    EXPECT_EQ(stats.dirtyPixels, 0);
    EXPECT_EQ(stats.copies + stats.fills + stats.scaledCopies, 0);
}

// What changed leaves nothing of its old picture behind, and draws only near itself.
TEST_F(RendererRedrawTest, HiddenMovedAndRecolouredGraphicsLeaveNoTrace) {
    struct Case {
        std::string name;
        std::function<void(Image&)> change;
        // Where the red square used to be, what shows now.
        Color32 oldPlace;
    };
    const Color32 blue{0, 0, 255, 255};
    const Color32 grey{51, 51, 51, 255};
    const std::vector<Case> cases = {
        {"disabled", [](Image& image) { image.SetEnabled(false); }, blue},
        {"object hidden", [](Image& image) { image.GetGameObject().SetActive(false); }, blue},
        {"transparent",
         [](Image& image) {
             image.SetColor({1, 0, 0, 0});
         },
         blue},
        {"moved",
         [](Image& image) {
             image.GetRectTransform()->SetAnchoredPosition({70, 150});
         },
         blue},
        {"shrunk",
         [](Image& image) {
             image.GetRectTransform()->SetSizeDelta({2, 2});
         },
         blue},
        {"recoloured",
         [](Image& image) {
             image.SetColor({0, 1, 0, 1});
         },
         Color32{0, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        // Only the world is rebuilt: the host and both surfaces live on, so a case begins on top
        // of the picture the last one left.
        World::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
        label = c.name;
        Ref<Camera> camera = GameObject::Create("camera")->AddComponent<Camera>();
        camera->SetBackgroundColor({0.2f, 0.2f, 0.2f, 1});
        Ref<Canvas> canvas = MakeCanvas("canvas", 0);
        AddImage(*Node("below", canvas->GetTransform(), {10, 10}, {40, 40}), {0, 0, 1, 1});
        Ref<Image> square =
            AddImage(*Node("square", canvas->GetTransform(), {20, 20}, {20, 20}), {1, 0, 0, 1});
        Run(2);
        // Proves the square was there, or the checks below could pass on a picture that never
        // showed it.
        ASSERT_EQ(kept->ReadPixels()->GetPixel(25, 25), (Color32{255, 0, 0, 255})) << c.name;
        c.change(*square);
        Run(1);
        const auto frame = kept->ReadPixels();
        EXPECT_EQ(frame->GetPixel(25, 25), c.oldPlace) << c.name;
        // The far corner of the square, which covers 20 to 39 in both directions; the first point
        // alone would miss a rim left behind.
        EXPECT_EQ(frame->GetPixel(39, 39), c.oldPlace) << c.name;
        EXPECT_EQ(frame->GetPixel(5, 5), grey) << c.name;
        // Two places of at most 22 x 22 make 968 pixels, far below the 18000 above which the frame
        // would be drawn whole.
        EXPECT_FALSE(stats.fullRedraw) << c.name;
        // The square's old and new places, not the screen.
        EXPECT_LE(stats.dirtyPixels, 2 * 22 * 22) << c.name;
        EXPECT_GT(stats.dirtyPixels, 0) << c.name;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(RendererRedrawTest, FrameWithNoChangeDrawsNothingAndKeepsItsPicture) {
    Ref<Canvas> canvas = MakeCanvas("canvas", 0);
    const auto card = CardSprite();
    AddImage(*Node("card", canvas->GetTransform(), {10, 10}, {60, 40}), Engine::Color::White(), card);
    AddText(*Node("label", canvas->GetTransform(), {10, 60}, {100, 30}), "Hello", 14);
    Ref<Image> swatch =
        AddImage(*Node("swatch", canvas->GetTransform(), {80, 10}, {8, 8}), Engine::Color::White(),
                 PaintedSprite(8, 8, {},
                               [](int, int) {
                                   return Color32{255, 0, 0, 255};
                               }),
                 ImageType::Simple);
    Run(2);
    const auto before = kept->ReadPixels();
    Run(1);
    EXPECT_FALSE(stats.fullRedraw);
    EXPECT_EQ(stats.dirtyRects, 0);
    EXPECT_EQ(stats.dirtyPixels, 0);
    // Nothing reached the context, though all three graphics ran their Draw and were recorded, as
    // the next line shows.
    EXPECT_EQ(stats.fills + stats.copies + stats.resamples + stats.scaledCopies, 0);
    EXPECT_EQ(stats.graphicsDrawn, 3);
    EXPECT_EQ(kept->ReadPixels()->GetPixels32(), before->GetPixels32());

    // A texture's pixels count once applied, as a copy to a GPU would; then only its rect is drawn.
    Texture2D& texture = *swatch->GetSprite()->TexturePointer();
    // Apply has not run, so the texture's apply count and with it the recorded call stay equal.
    texture.SetPixel(2, 2, Color32{0, 255, 0, 255});
    Run(1);
    EXPECT_EQ(stats.dirtyPixels, 0);
    texture.Apply();
    Run(1);
    EXPECT_FALSE(stats.fullRedraw);
    EXPECT_GT(stats.dirtyPixels, 0);
    // The swatch is 8 x 8 and the recorder's margin adds a pixel on each side.
    EXPECT_LE(stats.dirtyPixels, 10 * 10);
    EXPECT_EQ(kept->ReadPixels()->GetPixel(82, 12), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(mismatches, 0);
}

// What the kept frame cannot vouch for is drawn whole.
TEST_F(RendererRedrawTest, UntrackableChangesRedrawTheWholeScreen) {
    Ref<Camera> camera = GameObject::Create("camera")->AddComponent<Camera>();
    Ref<Canvas> canvas = MakeCanvas("canvas", 0);
    AddImage(*Node("card", canvas->GetTransform(), {10, 10}, {60, 40}), {1, 0, 0, 1});
    struct Case {
        std::string name;
        std::function<void()> change;
        bool runsFrame;
    };
    // Each case trips another condition. The gap is made by a Time::BeginFrame that draws nothing,
    // so the next drawn frame is two counts after the last and no longer warm.
    const std::vector<Case> cases = {
        {"camera colour",
         [&] {
             camera->SetBackgroundColor({0, 0.5f, 0, 1});
         },
         true},
        {"asked for", [&] { kept->Renderer().RedrawAll(); }, true},
        {"a frame after a gap", [&] { Time::BeginFrame(kFrame); }, true},
        {"a resize",
         [&] {
             kept->Resize(kWidth, kHeight + 10);
             whole->Resize(kWidth, kHeight + 10);
             whole->Renderer().SetKeepsFrame(false);
         },
         true},
    };
    for (const Case& c : cases) {
        label = c.name;
        Run(2);
        // Starting from an unchanged frame means the whole redraw below can only come from the
        // change.
        ASSERT_EQ(stats.dirtyPixels, 0) << c.name;
        c.change();
        Run(1);
        EXPECT_TRUE(stats.fullRedraw) << c.name;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(DirtyRegionTest, MergesWhatOverlapsCutsToTheScreenAndHoldsFewRects) {
    using PixelRect = DirtyRegion::PixelRect;
    DirtyRegion region;
    region.Reset(100, 100);
    region.Add({-10, -10, 20, 20});
    ASSERT_EQ(region.Rects().size(), 1u);
    EXPECT_EQ(region.Rects()[0], (PixelRect{0, 0, 10, 10}));
    // 0 to 10 and 5 to 15 join into 0 to 15 in both directions.
    region.Add({5, 5, 10, 10});  // overlaps: one rect around both
    ASSERT_EQ(region.Rects().size(), 1u);
    EXPECT_EQ(region.Rects()[0], (PixelRect{0, 0, 15, 15}));
    region.Add({2, 2, 3, 3});      // inside: nothing new
    region.Add({200, 0, 10, 10});  // off screen
    region.Add({50, 50, 0, 10});   // empty
    EXPECT_EQ(region.Rects().size(), 1u);
    region.Add({80, 80, 5, 5});  // far away: a rect of its own
    EXPECT_EQ(region.Rects().size(), 2u);
    // 225 + 25; the plain sum holds because the rects do not overlap.
    EXPECT_EQ(region.Pixels(), 15 * 15 + 5 * 5);

    // Scattered specks never make more than the bound, and every speck stays covered.
    region.Reset(100, 100);
    std::vector<PixelRect> specks;
    // The factors scatter the specks the same way in each run: 0, 0 then 37, 53 then 74, 17. The
    // remainders stay below 97 and 89, so all of them lie inside the screen.
    for (int i = 0; i < 40; ++i) specks.push_back({(i * 37) % 97, (i * 53) % 89, 2, 2});
    for (const PixelRect& speck : specks) region.Add(speck);
    EXPECT_LE(region.Rects().size(), DirtyRegion::kMaxRects);
    for (const PixelRect& speck : specks) {
        // One rect must hold the whole speck; two that share it between them would not count.
        bool covered = false;
        for (const PixelRect& rect : region.Rects())
            covered =
                covered || DirtyRegion::Contains(rect, DirtyRegion::Intersection(speck, {0, 0, 100, 100}));
        EXPECT_TRUE(covered) << speck.x << "," << speck.y;
    }
}

}  // namespace
}  // namespace Engine
