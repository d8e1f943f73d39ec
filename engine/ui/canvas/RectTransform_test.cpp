/*
 * Checks how anchors, pivot, anchored position and size delta turn into a local rect, corner
 * offsets and screen pixels, under canvases of different scale. The fixture sets the screen size
 * and builds a root canvas, then hangs child rects below it; the tests change a value and read the
 * result straight back. A layout phase is run just where size-change reports are counted, because
 * the reads themselves must not depend on one. World, Screen and SceneManager are reached through
 * static calls, so the fixture resets the first two around each test.
 */
#include "engine/ui/canvas/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

class RectTransformTest : public ::testing::Test {
public:
    // Screen and World are reset before the scene is set up, so each test starts from the default
    // resolution with no objects of an earlier one. The scene is registered first, then activated
    // by its index 0.
    void SetUp() override {
        World::Reset();
        Screen::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
    }
    void TearDown() override {
        World::Reset();
        Screen::Reset();
    }

    // A root canvas over a screen of this size, drawn at the given scale factor.
    Ref<RectTransform> MakeCanvas(int width, int height, float scale = 1.0f) {
        // The resolution is in pixels, while the canvas's rect is in units of `scale` pixels: 1080
        // x 1920 at scale 2 reads as 540 x 960. The rect is returned rather than the canvas
        // because the tests parent children to it.
        Screen::SetResolution(width, height);
        auto object = GameObject::Create("canvas");
        auto rect = object->AddComponent<RectTransform>();
        object->AddComponent<Canvas>()->SetScaleFactor(scale);
        return rect;
    }
    static Ref<RectTransform> MakeChild(const Ref<RectTransform>& parent, const std::string& name = "child") {
        // Tests that set no placement rely on what a new rect starts with: 100 x 100 units, its
        // anchors at the parent's centre and its pivot at its own centre.
        return GameObject::Create(name, Ref<Transform>(parent))->AddComponent<RectTransform>();
    }
};

// Compares x and y within a thousandth and ignores z, so world corners and positions can be
// checked against plain screen points.
void ExpectNear(Vector3 actual, Vector2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// Each case gives one placement and what must follow from it. The size is the anchor span plus the
// size delta: the stretched case is 1000 - 40 = 960 wide. The rect is measured from the pivot, so
// its x is -0.5 x 960 = -480. Offsets are measured from the anchors: a position of 0 less half of
// -40 gives a lower offset of 20, and the upper one is -20.
TEST_F(RectTransformTest, PlacementGivesRectOffsetsAndWorldCorners) {
    struct Case {
        std::string name;
        int parentWidth, parentHeight;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect rect;
        Vector2 offsetMin, offsetMax;
        Vector2 lowerLeft, upperRight;  // screen pixels
    };
    const std::vector<Case> cases = {
        {"centred fixed size",
         1080,
         1920,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 200},
         {-50, -100, 100, 200},
         {-50, -100},
         {50, 100},
         {490, 860},
         {590, 1060}},
        {"stretched with margins",
         1000,
         2000,
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -100},
         {-480, -950, 960, 1900},
         {20, 50},
         {-20, -50},
         {20, 50},
         {980, 1950}},
        {"top-left corner, pivot at its corner",
         1080,
         1920,
         {0, 1},
         {0, 1},
         {0, 1},
         {30, -40},
         {200, 100},
         {0, -100, 200, 100},
         {30, -140},
         {230, -40},
         {30, 1780},
         {230, 1880}},
        {"bottom strip, moved up",
         800,
         600,
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 25},
         {0, 50},
         {-400, 0, 800, 50},
         {0, 25},
         {0, 75},
         {0, 25},
         {800, 75}},
        {"right pivot in a right anchor",
         800,
         600,
         {1, 0.5f},
         {1, 0.5f},
         {1, 0.5f},
         {-10, 5},
         {60, 20},
         {-60, -10, 60, 20},
         {-70, -5},
         {-10, 15},
         {730, 295},
         {790, 315}},
        {"game area between bars",
         1080,
         2100,
         {0, 0.0476f},
         {1, 0.9524f},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {-540, -950.04f, 1080, 1900.08f},
         {0, 0},
         {0, 0},
         {0, 99.96f},
         {1080, 2000.04f}},
    };
    for (const Case& c : cases) {
        auto canvas = MakeCanvas(c.parentWidth, c.parentHeight);
        auto rect = MakeChild(canvas);
        rect->SetAnchorMin(c.anchorMin);
        rect->SetAnchorMax(c.anchorMax);
        rect->SetPivot(c.pivot);
        rect->SetAnchoredPosition(c.anchoredPosition);
        rect->SetSizeDelta(c.sizeDelta);
        // Read at once, with no layout pass in between.
        const Rect got = rect->Rect();
        // The tolerance is looser than for the corners. Fractional anchors make rounding show:
        // 0.0476 x 2100 = 99.96 and 0.9524 x 2100 = 2000.04, which leaves a height of 1900.08.
        EXPECT_NEAR(got.x, c.rect.x, 1e-2f) << c.name;
        EXPECT_NEAR(got.y, c.rect.y, 1e-2f) << c.name;
        EXPECT_NEAR(got.width, c.rect.width, 1e-2f) << c.name;
        EXPECT_NEAR(got.height, c.rect.height, 1e-2f) << c.name;
        EXPECT_EQ(rect->OffsetMin(), c.offsetMin) << c.name;
        EXPECT_EQ(rect->OffsetMax(), c.offsetMax) << c.name;
        // Corners run clockwise from the lower left. A case stores two opposite ones, and the
        // other two are put together from their coordinates.
        const auto corners = rect->GetWorldCorners();
        ExpectNear(corners[0], c.lowerLeft, c.name + " lower-left");
        ExpectNear(corners[1], {c.lowerLeft.x, c.upperRight.y}, c.name + " upper-left");
        ExpectNear(corners[2], c.upperRight, c.name + " upper-right");
        ExpectNear(corners[3], {c.upperRight.x, c.lowerLeft.y}, c.name + " lower-right");
    }
}

// Sizes are derived through the whole parent chain at each read. The panel is first half of 1000
// wide, so the inner rect is 500 - 20 = 480; widening the panel's anchors gives 980 without
// touching the inner rect.
TEST_F(RectTransformTest, RectFollowsParentAndScreenChangesAtOnce) {
    auto canvas = MakeCanvas(1000, 2000);
    auto panel = MakeChild(canvas, "panel");
    panel->SetAnchorMin({0, 0});
    panel->SetAnchorMax({0.5f, 1});
    panel->SetSizeDelta({0, 0});
    auto inner = MakeChild(panel, "inner");
    inner->SetAnchorMin({0, 0});
    inner->SetAnchorMax({1, 0.5f});
    inner->SetSizeDelta({-20, 0});
    EXPECT_EQ(inner->Rect().Size(), (Vector2{480, 1000}));
    panel->SetAnchorMax({1, 1});
    EXPECT_EQ(inner->Rect().Size(), (Vector2{980, 1000}));
    // Both levels stretch, so the new screen passes through the panel: 500 - 20 = 480 wide and
    // half of 800 high.
    Screen::SetResolution(500, 800);
    EXPECT_EQ(inner->Rect().Size(), (Vector2{480, 400}));
    // Moved under a fixed-size parent, the same anchors take that parent's size.
    auto box = MakeChild(canvas, "box");
    box->SetSizeDelta({300, 100});
    // Anchors and size delta survive the move: 300 - 20 = 280 wide and half of 100 high.
    inner->SetParent(Ref<Transform>(box));
    EXPECT_EQ(inner->Rect().Size(), (Vector2{280, 50}));
}

// The pivot is off centre on purpose. A change of size alone would move both corners, so setting
// one offset has to adjust the anchored position as well. Here the lower offset goes from (-15,
// -10) to (-45, -20): the size grows to 130 x 50 and the position becomes (-12.5, 17.5), which
// leaves the upper offset at (85, 30).
TEST_F(RectTransformTest, SettingAnOffsetMovesOnlyThatCorner) {
    auto canvas = MakeCanvas(800, 600);
    auto rect = MakeChild(canvas);
    rect->SetPivot({0.25f, 0.75f});
    rect->SetAnchoredPosition({10, 20});
    rect->SetSizeDelta({100, 40});
    const auto before = rect->GetWorldCorners();
    rect->SetOffsetMin(rect->OffsetMin() - Vector2{30, 10});
    auto after = rect->GetWorldCorners();
    ExpectNear(after[0], {before[0].x - 30, before[0].y - 10}, "moved lower-left");
    ExpectNear(after[2], {before[2].x, before[2].y}, "kept upper-right");
    // This pulls the upper corner inwards, from (85, 30) to (5, 6), so shrinking is covered as
    // well as growing.
    rect->SetOffsetMax({5, 6});
    EXPECT_EQ(rect->OffsetMax(), (Vector2{5, 6}));
    ExpectNear(rect->GetWorldCorners()[0], {after[0].x, after[0].y}, "kept lower-left");
}

TEST_F(RectTransformTest, WorldPositionIsThePivotInScreenPixels) {
    // Canvas units of 2 pixels; a child scaled by 0.5 inside a scaled panel.
    auto canvas = MakeCanvas(1080, 1920, 2.0f);
    EXPECT_EQ(canvas->Rect().Size(), (Vector2{540, 960}));
    EXPECT_EQ(canvas->Position(), (Vector3{540, 960, 0}));
    auto panel = MakeChild(canvas, "panel");
    panel->SetAnchorMin({0, 0});
    panel->SetAnchorMax({0, 0});
    panel->SetPivot({0, 0});
    panel->SetAnchoredPosition({100, 50});
    panel->SetLocalScale({0.5f, 0.5f, 1});
    auto dot = MakeChild(panel, "dot");
    dot->SetAnchoredPosition({40, 20});
    dot->SetSizeDelta({10, 10});
    // The panel's pivot: 100, 50 units from the lower-left corner, 2 px each.
    EXPECT_EQ(panel->Position(), (Vector3{200, 100, 0}));
    // The canvas's 2 and the panel's 0.5 multiply to 1, so below the panel one unit is one pixel.
    EXPECT_EQ(panel->LossyScale(), (Vector3{1, 1, 1}));
    // The panel is 100 units wide; the dot's anchor is its centre (50, 50) plus (40, 20), at 1 px each.
    ExpectNear(dot->Position(), {290, 170}, "dot");
    const auto corners = dot->GetWorldCorners();
    ExpectNear(corners[0], {285, 165}, "dot lower-left");

    // Setting a world position works backwards through the parent: (400, 300) less the panel's
    // corner (200, 100) is (200, 200), and less the anchor at the panel's centre (50, 50) it is
    // (150, 150).
    dot->SetPosition({400, 300, 0});
    ExpectNear(dot->Position(), {400, 300}, "moved dot");
    EXPECT_EQ(dot->AnchoredPosition(), (Vector2{150, 150}));
    // A root canvas stays where the screen puts it.
    canvas->SetPosition({1, 2, 0});
    EXPECT_EQ(canvas->Position(), (Vector3{540, 960, 0}));
}

// Turning a world position into a local one divides by the parent's scale, which has no usable
// result for 0 or NaN. The anchored position must then stay as it was instead of becoming infinite
// or NaN. The panel has one bad axis of each kind.
TEST_F(RectTransformTest, ZeroOrNonFiniteScaleLeavesSetPositionAlone) {
    auto canvas = MakeCanvas(800, 600);
    auto panel = MakeChild(canvas, "panel");
    auto rect = MakeChild(panel);
    rect->SetAnchoredPosition({7, 8});
    panel->SetLocalScale({0, std::numeric_limits<float>::quiet_NaN(), 1});
    rect->SetPosition({100, 100, 0});
    EXPECT_EQ(rect->AnchoredPosition(), (Vector2{7, 8}));
}

// The nested canvas reports the root's factor of 3 and keeps its own 50 x 50 size, while the
// root's rect shrinks to 1080 / 3 by 1920 / 3. The scale is applied once along the chain, and z
// stays 1.
TEST_F(RectTransformTest, NestedCanvasUsesItsRootsScale) {
    auto canvas = MakeCanvas(1080, 1920);
    canvas->GetGameObject().AddComponent<CanvasScaler>()->SetScaleFactor(3.0f);
    auto nested = MakeChild(canvas, "nested");
    auto nestedCanvas = nested->GetGameObject().AddComponent<Canvas>();
    nested->SetSizeDelta({50, 50});
    EXPECT_FALSE(nestedCanvas->IsRootCanvas());
    EXPECT_EQ(nestedCanvas->ScaleFactor(), 3.0f);
    EXPECT_EQ(canvas->Rect().Size(), (Vector2{360, 640}));
    EXPECT_EQ(nested->Rect().Size(), (Vector2{50, 50}));
    EXPECT_EQ(nested->LossyScale(), (Vector3{3, 3, 1}));
}

// A canvas added to or destroyed on an object changes what its rect and the rects below it read at once.
TEST_F(RectTransformTest, RectsFollowCanvasesAddedAndDestroyed) {
    auto canvas = MakeCanvas(1000, 2000, 2.0f);
    auto panel = MakeChild(canvas, "panel");
    panel->SetAnchorMin({0, 0});
    panel->SetAnchorMax({1, 1});
    panel->SetSizeDelta({-100, 0});
    // 1000 pixels at scale 2 are 500 units, less the size delta of 100.
    EXPECT_EQ(panel->Rect().Size(), (Vector2{400, 1000}));

    // Without its canvas the root is a plain rect of its size delta (100 x 100).
    Object::DestroyImmediate(canvas->GetGameObject().GetComponent<Canvas>());
    EXPECT_EQ(canvas->Rect().Size(), (Vector2{100, 100}));
    EXPECT_EQ(panel->Rect().Size(), (Vector2{0, 100}));
    EXPECT_EQ(panel->LossyScale(), (Vector3{1, 1, 1}));

    // A canvas on the panel makes it a root canvas while its parent has none, and nested once it has.
    auto panelCanvas = panel->GetGameObject().AddComponent<Canvas>();
    panelCanvas->SetScaleFactor(4.0f);
    EXPECT_TRUE(panelCanvas->IsRootCanvas());
    // As a root canvas the panel takes the screen's size over its own factor, 1000 / 4 by 2000 /
    // 4, and its anchors and size delta have no effect.
    EXPECT_EQ(panel->Rect().Size(), (Vector2{250, 500}));
    // Once the parent has a canvas again, the panel returns to its kept anchors and size delta,
    // and its own factor of 4 gives way to the root's 2.
    canvas->GetGameObject().AddComponent<Canvas>()->SetScaleFactor(2.0f);
    EXPECT_FALSE(panelCanvas->IsRootCanvas());
    EXPECT_EQ(panel->Rect().Size(), (Vector2{400, 1000}));
    EXPECT_EQ(panelCanvas->ScaleFactor(), 2.0f);
}

// Counts the size reports its object receives, so a test can tell one report from a repeated one.
class SizeNoter : public Behaviour {
public:
    int changes = 0;
    void OnRectSizeChanged() override { ++changes; }
};

// The layout phase reports a size change once, to every rect below a parent whose size changed, whatever
// the depth; a phase with nothing changed reports nothing.
TEST_F(RectTransformTest, LayoutPhaseReportsEachSizeChangeOnceAtEveryDepth) {
    auto canvas = MakeCanvas(1000, 2000);
    // The canvas is entry 0 of the chain, so `chain[i + 1]` is the rect that `noters[i]` listens
    // to.
    std::vector<Ref<RectTransform>> chain{canvas};
    std::vector<Ref<SizeNoter>> noters;
    for (int depth = 0; depth < 4; ++depth) {
        auto rect = MakeChild(chain.back(), "level" + std::to_string(depth));
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({-10, -10});
        noters.push_back(rect->GetGameObject().AddComponent<SizeNoter>());
        chain.push_back(rect);
    }
    // A fixed-size sibling, which no parent change reaches.
    auto fixed = MakeChild(canvas, "fixed");
    auto fixedNoter = fixed->GetGameObject().AddComponent<SizeNoter>();
    World::RunLayout();  // records the first sizes
    // Lists the counts from the top level down, with the fixed sibling last.
    const auto counts = [&] {
        std::vector<int> out;
        for (const auto& noter : noters) out.push_back(noter->changes);
        out.push_back(fixedNoter->changes);
        return out;
    };
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0, 0}));
    // `chain[2]` is the second level, so the first level above it stays at 0 while it and the two
    // below it each get one report.
    chain[2]->SetSizeDelta({-50, -10});
    World::RunLayout();
    EXPECT_EQ(counts(), (std::vector<int>{0, 1, 1, 1, 0}));
    EXPECT_EQ(chain[4]->Rect().Size(), (Vector2{1000 - 10 - 50 - 10 - 10, 2000 - 40}));
    World::RunLayout();
    EXPECT_EQ(counts(), (std::vector<int>{0, 1, 1, 1, 0}));
    // The screen's width reaches all four stretched levels, so each count rises by one; the fixed
    // sibling still has none.
    Screen::SetResolution(800, 2000);
    World::RunLayout();
    EXPECT_EQ(counts(), (std::vector<int>{1, 2, 2, 2, 0}));
}

// A refused size must leave the current one in place, which here is still the 1080 x 1920 that
// holds after SetUp. 3e9 is finite but beyond a 32-bit int. Scale factors must be finite and above
// 0, since the canvas size is the screen size divided by them.
TEST_F(RectTransformTest, RefusesScreenSizesThatCannotBePixels) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (Vector2 size : {Vector2{nan, 100}, Vector2{100, inf}, Vector2{0, 100}, Vector2{3e9f, 100}}) {
        EXPECT_THROW(Canvas::SetScreenSize(size), System::ArgumentException) << size.x << "x" << size.y;
        EXPECT_EQ(Canvas::ScreenSize(), (Vector2{1080, 1920}));
    }
    auto canvas = MakeCanvas(1080, 1920);
    for (float factor : {0.0f, -1.0f, nan, inf}) {
        EXPECT_THROW(canvas->GetGameObject().GetComponent<Canvas>()->SetScaleFactor(factor),
                     System::ArgumentException);
    }
}

}  // namespace
}  // namespace Engine
