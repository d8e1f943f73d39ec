/*
 * Tests row and column groups from outside: sizes are set on the objects,
 * Canvas::ForceUpdateCanvases runs the layout, and the resulting world corners are compared with
 * boxes worked out by hand. The fixture supplies a canvas on a 400 x 800 screen; Child and Panel
 * build the hierarchy under it, and BoxOf and ExpectBox turn corners into screen edges. The cases
 * cover padding and spacing, alignment, shrinking and growing, nested groups and refused values.
 * Layout is forced again after a change before positions are read.
 */
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/HorizontalLayoutGroup.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

class LayoutGroupTest : public ::testing::Test {
public:
    void SetUp() override {
        World::Reset();
        Screen::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
        Screen::SetResolution(400, 800);
        auto object = GameObject::Create("canvas");
        canvas = object->AddComponent<RectTransform>();
        object->AddComponent<Canvas>();
    }
    void TearDown() override {
        World::Reset();
        Screen::Reset();
    }

    // The default 100 x 100 size delta differs from the sizes the tests expect of controlled
    // children, so a group that kept it instead of setting a size would show up.
    static Ref<RectTransform> Child(const Ref<RectTransform>& parent, const std::string& name,
                                    Vector2 sizeDelta = {100.0f, 100.0f}) {
        auto rect = GameObject::Create(name, Ref<Transform>(parent))->AddComponent<RectTransform>();
        rect->SetSizeDelta(sizeDelta);
        return rect;
    }
    // A child of the canvas, centred, of a fixed size.
    Ref<RectTransform> Panel(Vector2 size) { return Child(canvas, "panel", size); }

    Ref<RectTransform> canvas;
};

// Lower-left and upper-right corners in screen pixels (canvas scale 1).
struct Box {
    float left, bottom, right, top;
};
Box BoxOf(const RectTransform& rect) {
    // Two opposite corners describe the box fully because the tests do not rotate anything.
    const auto corners = rect.GetWorldCorners();
    return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}
void ExpectBox(const RectTransform& rect, Box expected) {
    const Box actual = BoxOf(rect);
    // The object's name is added to a failure message to tell which rect was misplaced.
    const std::string name = rect.GetGameObject().Name();
    EXPECT_NEAR(actual.left, expected.left, 1e-3f) << name;
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-3f) << name;
    EXPECT_NEAR(actual.right, expected.right, 1e-3f) << name;
    EXPECT_NEAR(actual.top, expected.top, 1e-3f) << name;
}

TEST_F(LayoutGroupTest, VerticalListWithPaddingSpacingAndFitterIsCurrentAfterOneForcedUpdate) {
    // The usual scroll list content: stretched across the top, growing downwards with its rows.
    auto content = Child(canvas, "content", {0.0f, 0.0f});
    content->SetAnchorMin({0.0f, 1.0f});
    content->SetAnchorMax({1.0f, 1.0f});
    content->SetPivot({0.5f, 1.0f});
    auto list = content->GetGameObject().AddComponent<VerticalLayoutGroup>();
    // Left 10, right 20, top 30, bottom 40. On the 400-wide canvas the rows therefore span x from
    // 10 to 380.
    list->SetPadding(RectOffset{10, 20, 30, 40});
    list->SetSpacing(5.0f);
    list->SetChildForceExpandHeight(false);
    auto fitter = content->GetGameObject().AddComponent<ContentSizeFitter>();
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);

    std::vector<Ref<RectTransform>> rows;
    for (float height : {50.0f, 60.0f, 70.0f}) {
        rows.push_back(Child(content, "row" + std::to_string(rows.size())));
        rows.back()->GetGameObject().AddComponent<LayoutElement>()->SetPreferredHeight(height);
    }
    // Neither an ignored nor an inactive child takes a place.
    auto badge = Child(content, "badge", {30.0f, 30.0f});
    badge->GetGameObject().AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    // This child would add 100 plus a spacing to the height if the group counted it.
    Child(content, "hidden")->GetGameObject().SetActive(false);

    Canvas::ForceUpdateCanvases();

    // The height is 30 + 50 + 5 + 60 + 5 + 70 + 40 = 260. The first row's top is 800 - 30 = 770,
    // and each later row starts 5 below the one before.
    ExpectBox(*content, {0.0f, 800.0f - 260.0f, 400.0f, 800.0f});
    ExpectBox(*rows[0], {10.0f, 720.0f, 380.0f, 770.0f});
    ExpectBox(*rows[1], {10.0f, 655.0f, 380.0f, 715.0f});
    ExpectBox(*rows[2], {10.0f, 580.0f, 380.0f, 650.0f});
    // Left where it was put: centred in the content.
    ExpectBox(*badge, {185.0f, 655.0f, 215.0f, 685.0f});
    // The anchors were never set here, so finding them still centred shows that the group did not
    // touch the badge.
    EXPECT_EQ(badge->AnchorMin(), (Vector2{0.5f, 0.5f}));

    // A new row grows the content in the next update.
    Child(content, "row3")->GetGameObject().AddComponent<LayoutElement>()->SetPreferredHeight(20.0f);
    Canvas::ForceUpdateCanvases();
    // The fourth row adds its 20 and one more spacing of 5 to the 260.
    EXPECT_NEAR(content->Rect().height, 285.0f, 1e-3f);
}

TEST_F(LayoutGroupTest, ChildAlignmentPlacesFixedSizeChildrenInTheFreeSpace) {
    struct Case {
        ChildAlignment alignment;
        float firstLeft;  // in the panel, from its left edge
        float firstTop;   // from its top edge
    };
    // A 300 x 100 row holding 40 + 10 + 40 wide, 20 high children: 210 free across, 80 free down.
    const Case cases[] = {
        {ChildAlignment::UpperLeft, 0.0f, 0.0f},      {ChildAlignment::UpperCenter, 105.0f, 0.0f},
        {ChildAlignment::MiddleRight, 210.0f, 40.0f}, {ChildAlignment::LowerLeft, 0.0f, 80.0f},
        {ChildAlignment::LowerRight, 210.0f, 80.0f},  {ChildAlignment::MiddleCenter, 105.0f, 40.0f},
    };
    auto panel = Panel({300.0f, 100.0f});
    auto row = panel->GetGameObject().AddComponent<HorizontalLayoutGroup>();
    row->SetSpacing(10.0f);
    row->SetChildControlWidth(false);
    row->SetChildControlHeight(false);
    // Forced expansion would give both children flexibility 1 and split the 210 free units into
    // slots of 145, so the pair would no longer move as one block.
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    auto first = Child(panel, "first", {40.0f, 20.0f});
    auto second = Child(panel, "second", {40.0f, 20.0f});
    // The group moves its children and leaves its own rect alone, so one measurement serves all
    // the cases.
    const Box panelBox = BoxOf(*panel);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        row->SetChildAlignment(c.alignment);
        Canvas::ForceUpdateCanvases();
        const float left = panelBox.left + c.firstLeft;
        const float top = panelBox.top - c.firstTop;
        ExpectBox(*first, {left, top - 20.0f, left + 40.0f, top});
        // The second child starts 40 + 10 = 50 to the right of the first, whatever the alignment.
        ExpectBox(*second, {left + 50.0f, top - 20.0f, left + 90.0f, top});
        // With size control off, the children must be moved without being resized.
        EXPECT_EQ(first->SizeDelta(), (Vector2{40.0f, 20.0f}));
    }
}

TEST_F(LayoutGroupTest, ControlledSizesShrinkTowardsMinAndShareSurplusByFlexibility) {
    struct Case {
        float width;
        std::vector<float> widths;
    };
    // Children: min 20 / preferred 50 / flexible 1, min 20 / preferred 50 / flexible 2, min 50 / preferred
    // 100 / not flexible. Totals: min 90, preferred 200.
    const Case cases[] = {
        {300.0f, {50.0f + 100.0f / 3.0f, 50.0f + 200.0f / 3.0f, 100.0f}},
        {200.0f, {50.0f, 50.0f, 100.0f}},
        {145.0f, {35.0f, 35.0f, 75.0f}},  // halfway between min and preferred
        {60.0f, {20.0f, 20.0f, 50.0f}},   // below the min total the children overflow
    };
    auto panel = Panel({300.0f, 40.0f});
    auto row = panel->GetGameObject().AddComponent<HorizontalLayoutGroup>();
    // Otherwise the third child's flexibility of 0 would be raised to 1, and the surplus would be
    // split four ways instead of three.
    row->SetChildForceExpandWidth(false);
    std::vector<Ref<RectTransform>> children;
    const float sizes[3][3] = {{20.0f, 50.0f, 1.0f}, {20.0f, 50.0f, 2.0f}, {50.0f, 100.0f, 0.0f}};
    for (const auto& size : sizes) {
        children.push_back(Child(panel, "c" + std::to_string(children.size())));
        auto element = children.back()->GetGameObject().AddComponent<LayoutElement>();
        element->SetMinWidth(size[0]);
        element->SetPreferredWidth(size[1]);
        element->SetFlexibleWidth(size[2]);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        panel->SetSizeDelta({c.width, 40.0f});
        Canvas::ForceUpdateCanvases();
        // Without padding or spacing the children must touch, so the expected left edge is carried
        // from one child's right edge to the next. It begins at the panel's left edge even when
        // they overflow.
        float left = BoxOf(*panel).left;
        for (std::size_t i = 0; i < children.size(); ++i) {
            const Box box = BoxOf(*children[i]);
            EXPECT_NEAR(box.left, left, 1e-3f) << i;
            EXPECT_NEAR(box.right - box.left, c.widths[i], 1e-3f) << i;
            // Force-expanded height: every child fills the row.
            EXPECT_NEAR(box.top - box.bottom, 40.0f, 1e-3f) << i;
            left = box.right;
        }
    }
    // Totals come from the children alone, so they still hold after the last case narrowed the
    // panel to 60: 20 + 20 + 50 = 90 for min, 50 + 50 + 100 = 200 for preferred and 1 + 2 + 0 = 3
    // for flexible.
    EXPECT_NEAR(row->MinWidth(), 90.0f, 1e-3f);
    EXPECT_NEAR(row->PreferredWidth(), 200.0f, 1e-3f);
    EXPECT_NEAR(row->FlexibleWidth(), 3.0f, 1e-3f);
}

TEST_F(LayoutGroupTest, NestedGroupsReportTheirNeedsToTheGroupAbove) {
    // A column of two rows, each row two 30-wide buttons with 4 spacing; the column fits its content.
    auto column = Panel({0.0f, 0.0f});
    // The column starts at zero size, so its final size has to come from what the rows report.
    auto vertical = column->GetGameObject().AddComponent<VerticalLayoutGroup>();
    vertical->SetSpacing(6.0f);
    vertical->SetPadding(RectOffset{2, 2, 2, 2});
    auto fitter = column->GetGameObject().AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    // The two axes use different modes, so the test covers preferred sizes across and min sizes
    // down.
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::MinSize);
    for (int r = 0; r < 2; ++r) {
        auto row = Child(column, "row" + std::to_string(r));
        // The rows have no LayoutElement; their sizes reach the column through their own group,
        // which is both a parent and a child in the layout.
        row->GetGameObject().AddComponent<HorizontalLayoutGroup>()->SetSpacing(4.0f);
        for (int b = 0; b < 2; ++b) {
            auto button = Child(row, "button");
            auto element = button->GetGameObject().AddComponent<LayoutElement>();
            element->SetPreferredWidth(30.0f);
            element->SetMinHeight(20.0f);
        }
    }
    Canvas::ForceUpdateCanvases();
    // Widths add up inside a row to 30 + 4 + 30 = 64, and the column takes the widest row plus its
    // padding. Heights go the other way: a row is as tall as its tallest button, and the column
    // adds its rows up.
    EXPECT_NEAR(column->Rect().width, 2.0f + 30.0f + 4.0f + 30.0f + 2.0f, 1e-3f);
    EXPECT_NEAR(column->Rect().height, 2.0f + 20.0f + 6.0f + 20.0f + 2.0f, 1e-3f);
}

TEST_F(LayoutGroupTest, NonFiniteSettingsAreRefused) {
    auto list = Panel({100.0f, 100.0f})->GetGameObject().AddComponent<VerticalLayoutGroup>();
    EXPECT_THROW(list->SetSpacing(std::nanf("")), System::ArgumentException);
    // The check comes before the assignment, so the spacing keeps its initial 0.
    EXPECT_EQ(list->Spacing(), 0.0f);
    auto element = Child(canvas, "e")->GetGameObject().AddComponent<LayoutElement>();
    // Dividing by zero in floating point gives infinity, so this covers the other non-finite kind
    // besides NaN. The height stays at -1, meaning no opinion.
    EXPECT_THROW(element->SetPreferredHeight(1.0f / 0.0f), System::ArgumentException);
    EXPECT_EQ(element->PreferredHeight(), -1.0f);
}

}  // namespace
}  // namespace Engine
