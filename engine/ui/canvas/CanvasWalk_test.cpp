/*
 * Builds small hierarchies in a freshly reset world and checks which canvases and graphics the
 * walk reports, in what order, and with what placement, clip and group values. The fixture's
 * helpers make rects, graphics and canvases, and turn a walk into a list of visits or names that
 * can be compared whole. The tests cover canvas order, sibling order with parts switched off,
 * agreement of the carried values with those found from the parent chain, and rects with unusable
 * coordinates.
 */
#include "engine/ui/canvas/CanvasWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/SortingLayer.h"

namespace Engine {
namespace {

// The base graphic, drawn and hit over its whole rect.
class PlainGraphic : public Graphic {
public:
    // Public, where Graphic's own constructor is protected, so the component can be created from
    // outside the class.
    PlainGraphic() = default;
};

class CanvasWalkTest : public ::testing::Test {
public:
    void SetUp() override {
        World::Reset();
        SceneManager::Reset();
        Screen::Reset();
        SortingLayer::Reset();
        // Registered right after the reset, so this scene has index 0 and becomes the one that
        // holds objects made without a parent.
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
    }
    // Resets again so that nothing global a test made reaches tests of other suites in the same
    // binary.
    void TearDown() override {
        World::Reset();
        SceneManager::Reset();
        Screen::Reset();
        SortingLayer::Reset();
    }

    // A rect placed from its parent's lower-left corner, in the parent's units.
    static Ref<RectTransform> Node(const std::string& name, Transform* parent, Vector2 position = {0, 0},
                                   Vector2 size = {100, 100}) {
        Ref<GameObject> object = GameObject::Create(name, parent);
        Ref<RectTransform> rect = object->AddComponent<RectTransform>();
        // Equal anchors make the size delta the plain size, and a zero pivot makes the anchored
        // position the lower-left corner: position {500, 500} with size {40, 30} spans x 500 to
        // 540 and y 500 to 530. Tests that change the anchors afterwards give the same numbers
        // another meaning.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetPivot({0, 0});
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        return rect;
    }
    static Ref<RectTransform> Drawn(const std::string& name, Transform* parent, Vector2 position = {0, 0},
                                    Vector2 size = {100, 100}) {
        Ref<RectTransform> rect = Node(name, parent, position, size);
        rect->GetGameObject().AddComponent<PlainGraphic>();
        return rect;
    }
    // A canvas given a parent draws inline, whatever its order, until the caller turns on override
    // sorting.
    static Ref<Canvas> MakeCanvas(const std::string& name, Transform* parent = nullptr, int order = 0) {
        Ref<GameObject> object = GameObject::Create(name, parent);
        object->AddComponent<RectTransform>();
        Ref<Canvas> canvas = object->AddComponent<Canvas>();
        canvas->SetSortingOrder(order);
        return canvas;
    }

    // Copies each visit so tests can index them after the walk. The graphic and canvas pointers
    // inside are plain ones, so the hierarchy must stay alive while the list is used.
    static std::vector<GraphicVisit> Visits(const Canvas& canvas) {
        std::vector<GraphicVisit> visits;
        CanvasWalk::ForEachGraphic(canvas, [&](const GraphicVisit& visit) { visits.push_back(visit); });
        return visits;
    }
    static std::vector<std::string> Names(const Canvas& canvas) {
        std::vector<std::string> names;
        for (const GraphicVisit& visit : Visits(canvas))
            names.push_back(visit.graphic->GetGameObject().Name());
        return names;
    }
    static std::vector<std::string> DrawOrderNames() {
        std::vector<std::string> names;
        for (const Canvas* canvas : CanvasWalk::DrawOrder()) names.push_back(canvas->GetGameObject().Name());
        return names;
    }
};

TEST_F(CanvasWalkTest, CanvasesDrawByLayerThenOrderThenHierarchy) {
    const int popups = SortingLayer::Add("Popups");
    // Made first but kept across loads: it follows every canvas of the scene with its layer and order.
    Ref<Canvas> kept = MakeCanvas("kept", nullptr, 5);
    Object::KeepAcrossSceneLoads(kept);
    Ref<Canvas> front = MakeCanvas("front", nullptr, -3);
    // By order alone -3 would come first; the layer outranks it, so this canvas is expected last.
    front->SetSortingLayerID(popups);
    MakeCanvas("back", nullptr, 5);
    Ref<Canvas> low = MakeCanvas("low", nullptr, 0);
    MakeCanvas("mid", nullptr, 5);
    Ref<Canvas> nested = MakeCanvas("low/override", &low->GetTransform(), 10);
    // Now a sorting canvas of its own, placed by its order 10 and not next to its parent.
    nested->SetOverrideSorting(true);
    MakeCanvas("low/inline", &low->GetTransform(), 50);
    MakeCanvas("hidden", nullptr, 1)->GetGameObject().SetActive(false);
    Ref<Canvas> off = MakeCanvas("off", nullptr, 1);
    off->SetEnabled(false);
    // Has its own sorting, yet is expected nowhere: a disabled canvas also takes out the sorting
    // canvases below it.
    MakeCanvas("off/override", &off->GetTransform(), 2)->SetOverrideSorting(true);
    Ref<Canvas> unknownLayer = MakeCanvas("unknown layer", nullptr, 7);
    // No layer has this id. The canvas is expected to sort as if in the default layer, so its
    // order 7 puts it between the fives and the 10.
    unknownLayer->SetSortingLayerID(12345);

    // Orders 0, 5, 5, 5, 7, 10, then the higher layer. The three fives fall back to hierarchy
    // order: back, mid, then the kept object.
    EXPECT_EQ(DrawOrderNames(), (std::vector<std::string>{"low", "back", "mid", "kept", "unknown layer",
                                                          "low/override", "front"}));

    // Raising a canvas's order moves it at once.
    low->SetSortingOrder(6);
    // At 6, low passes the fives but stays under 7, while its nested canvas keeps its place at 10.
    EXPECT_EQ(DrawOrderNames(), (std::vector<std::string>{"back", "mid", "kept", "low", "unknown layer",
                                                          "low/override", "front"}));
}

TEST_F(CanvasWalkTest, GraphicsComeDepthFirstInSiblingOrderSkippingWhatIsOff) {
    Ref<Canvas> canvas = MakeCanvas("canvas");
    Transform* root = &canvas->GetTransform();
    Ref<RectTransform> a = Drawn("a", root);
    Drawn("a1", a.Get());
    Ref<RectTransform> a2 = Node("a2", a.Get());
    Drawn("a2 child", a2.Get());
    // Inactive, so the whole subtree drops out, including the child that is itself active.
    a2->GetGameObject().SetActive(false);
    Ref<RectTransform> b = Drawn("b", root);
    // Only the graphic is off here, not the object, so b is left out but b1 below it is still
    // visited.
    b->GetGameObject().GetComponent<Graphic>()->SetEnabled(false);
    Drawn("b1", b.Get());
    Ref<Canvas> inlineCanvas = MakeCanvas("inline", root);
    Drawn("inline child", &inlineCanvas->GetTransform());
    Ref<Canvas> sorting = MakeCanvas("sorting", root);
    sorting->SetOverrideSorting(true);
    Drawn("sorting child", &sorting->GetTransform());
    Ref<Canvas> disabled = MakeCanvas("disabled", root);
    // Unlike a disabled graphic, a disabled canvas hides what is under it.
    disabled->SetEnabled(false);
    Drawn("disabled child", &disabled->GetTransform());
    Drawn("last", root);
    // The sibling order, not the creation order, decides.
    a->SetAsLastSibling();

    // A parent comes before its children because they draw over it, and moving a to the end takes
    // a1 along.
    EXPECT_EQ(Names(*canvas), (std::vector<std::string>{"b1", "inline child", "last", "a", "a1"}));
    const std::vector<GraphicVisit> nested = Visits(*sorting);
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested[0].graphic->GetGameObject().Name(), "sorting child");
    EXPECT_EQ(nested[0].canvas, sorting.Get());
    // The inline child reports the outer canvas too, since an inline canvas draws nothing in its
    // own name.
    for (const GraphicVisit& visit : Visits(*canvas)) EXPECT_EQ(visit.canvas, canvas.Get());
    canvas->GetGameObject().SetActive(false);
    EXPECT_TRUE(Visits(*canvas).empty());
}

// The walk carries placement, groups and masks down instead of asking each graphic's chain; it must
// agree with what the chain says.
TEST_F(CanvasWalkTest, CarriedPlacementGroupsAndMasksAgreeWithTheChain) {
    Ref<GameObject> holder = GameObject::Create("holder");
    Ref<CanvasGroup> outerGroup = holder->AddComponent<CanvasGroup>();
    // This group sits above the canvas, so the walk must collect groups from outside the canvas as
    // well.
    outerGroup->SetAlpha(0.5f);
    Ref<Canvas> canvas = MakeCanvas("canvas", &holder->GetTransform());
    // A factor other than 1 makes screen pixels differ from local units, so a scale lost on the
    // way down shows in the corners.
    canvas->SetScaleFactor(2.0f);
    Transform* root = &canvas->GetTransform();

    Ref<RectTransform> panel = Drawn("panel", root, {40, 60}, {300, 400});
    // Split anchors, an uneven pivot and an uneven scale each move the corners, so leaving any of
    // them out of the carried placement fails the comparison.
    panel->SetAnchorMin({0.1f, 0.2f});
    panel->SetAnchorMax({0.9f, 0.6f});
    panel->SetPivot({0.25f, 0.75f});
    panel->SetLocalScale({1.5f, 0.5f, 1.0f});
    panel->GetGameObject().AddComponent<RectMask>();
    Ref<CanvasGroup> panelGroup = panel->GetGameObject().AddComponent<CanvasGroup>();
    panelGroup->SetAlpha(0.8f);
    panelGroup->SetBlocksRaycasts(false);

    Ref<RectTransform> stretched = Drawn("stretched", panel.Get(), {5, -7}, {-20, -10});
    stretched->SetAnchorMin({0, 0});
    stretched->SetAnchorMax({1, 1});
    stretched->SetPivot({0.5f, 0.5f});
    stretched->GetGameObject().AddComponent<RectMask>();
    Drawn("in both masks", stretched.Get(), {250, 300}, {80, 80});

    Ref<RectTransform> fresh = Drawn("ignores parents", panel.Get(), {10, 10}, {50, 50});
    Ref<CanvasGroup> freshGroup = fresh->GetGameObject().AddComponent<CanvasGroup>();
    // Cuts off both groups above: the result is 0.3, not 0.5 x 0.8 x 0.3 = 0.12.
    freshGroup->SetIgnoreParentGroups(true);
    freshGroup->SetAlpha(0.3f);
    Ref<CanvasGroup> offGroup = fresh->GetGameObject().AddComponent<CanvasGroup>();
    offGroup->SetAlpha(0.0f);
    // If a disabled group counted, its zero alpha would make the whole product 0.
    offGroup->SetEnabled(false);

    // A plain transform between rects: its children see a parent without a rect.
    Ref<GameObject> plain = GameObject::Create("plain", panel.Get());
    plain->GetTransform().SetLocalPosition({30, 20, 0});
    plain->GetTransform().SetLocalScale({2, 2, 1});
    Drawn("under plain", &plain->GetTransform(), {3, 4}, {10, 20});

    Ref<RectTransform> mirrored = Drawn("mirrored", root, {500, 500}, {40, 30});
    // Flips the rect about its left edge, so corner 0 ends up to the right of corner 2; the min
    // and max below put them in order.
    mirrored->SetLocalScale({-1, 1, 1});
    Ref<RectMask> offMask = mirrored->GetGameObject().AddComponent<RectMask>();
    offMask->SetEnabled(false);

    const std::vector<GraphicVisit> visits = Visits(*canvas);
    // Fatal on mismatch, because the checks at the end index up to visits[5].
    ASSERT_EQ(visits.size(), 6u);
    for (const GraphicVisit& visit : visits) {
        const GameObject& object = visit.graphic->GetGameObject();
        SCOPED_TRACE(object.Name());
        const auto corners = visit.graphic->GetRectTransform()->GetWorldCorners();
        const float xMin = std::min(corners[0].x, corners[2].x), xMax = std::max(corners[0].x, corners[2].x);
        const float yMin = std::min(corners[0].y, corners[2].y), yMax = std::max(corners[0].y, corners[2].y);
        EXPECT_NEAR(visit.screenRect.XMin(), xMin, 1e-3f);
        EXPECT_NEAR(visit.screenRect.XMax(), xMax, 1e-3f);
        EXPECT_NEAR(visit.screenRect.YMin(), yMin, 1e-3f);
        EXPECT_NEAR(visit.screenRect.YMax(), yMax, 1e-3f);
        const CanvasGroup::Combined groups = CanvasGroup::Of(object);
        EXPECT_FLOAT_EQ(visit.groupAlpha, groups.alpha);
        EXPECT_EQ(visit.blocksRaycasts, groups.blocksRaycasts);
        const std::optional<Rect> clip = RectMask::ClipOf(object);
        // Also fatal, so the clip is not dereferenced when only one side has one.
        ASSERT_EQ(visit.clip.has_value(), clip.has_value());
        if (clip) {
            EXPECT_NEAR(visit.clip->XMin(), clip->XMin(), 1e-3f);
            EXPECT_NEAR(visit.clip->YMin(), clip->YMin(), 1e-3f);
            // A negative size from the chain counts as empty, which the walk is expected to report
            // as 0.
            EXPECT_NEAR(visit.clip->width, std::max(0.0f, clip->width), 1e-3f);
            EXPECT_NEAR(visit.clip->height, std::max(0.0f, clip->height), 1e-3f);
        }
    }
    // The values themselves, for the two that differ most.
    EXPECT_FLOAT_EQ(visits[0].groupAlpha, 0.4f);
    EXPECT_FALSE(visits[0].blocksRaycasts);
    EXPECT_FLOAT_EQ(visits[3].groupAlpha, 0.3f);
    // Ignoring the parents also drops the panel's setting that lets raycasts through.
    EXPECT_TRUE(visits[3].blocksRaycasts);
    // The mirrored graphic's only mask is its own disabled one, and the panel's mask belongs to a
    // sibling.
    EXPECT_FALSE(visits[5].clip.has_value());
}

TEST_F(CanvasWalkTest, BrokenGeometryIsSkippedWithOneWarningPerObject) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Ref<Canvas> canvas = MakeCanvas("canvas");
    Transform* root = &canvas->GetTransform();
    Drawn("before", root);
    Ref<RectTransform> broken = Drawn("broken", root, {nan, 0});
    // Its own numbers are fine, but its placement builds on the parent's NaN, so it is skipped and
    // warned about by itself.
    Drawn("broken child", broken.Get());
    // A float holds 1e9 as a finite value, yet a rect this far out is expected to be skipped as
    // well.
    Drawn("far away", root, {0, 1e9f});
    // Has no graphic, so its warning can only come from its role as a mask.
    Ref<RectTransform> mask = Node("broken mask", root, {0, 0}, {1e9f, 100});
    mask->GetGameObject().AddComponent<RectMask>();
    Drawn("masked", mask.Get(), {0, 0}, {10, 10});
    Drawn("after", root);

    // Opened before the first pass, which is where the warnings are expected; the second pass must
    // add none.
    Console::Capture capture;
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<GraphicVisit> visits = Visits(*canvas);
        std::vector<std::string> names;
        for (const GraphicVisit& visit : visits) names.push_back(visit.graphic->GetGameObject().Name());
        EXPECT_EQ(names, (std::vector<std::string>{"before", "masked", "after"}));
        // Under a mask that cannot say where it is, nothing shows.
        ASSERT_TRUE(visits[1].clip.has_value());
        // A zero product is enough, since a clip with either side 0 shows nothing.
        EXPECT_EQ(visits[1].clip->width * visits[1].clip->height, 0.0f);
    }
    const std::vector<std::string> warnings = capture.WarningLines();
    // Four objects over two passes give four lines, not eight, in the order the walk meets them.
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_NE(warnings[0].find("'broken'"), std::string::npos);
    EXPECT_NE(warnings[1].find("'broken child'"), std::string::npos);
    EXPECT_NE(warnings[2].find("'far away'"), std::string::npos);
    EXPECT_NE(warnings[3].find("'broken mask'"), std::string::npos);
}

}  // namespace
}  // namespace Engine
