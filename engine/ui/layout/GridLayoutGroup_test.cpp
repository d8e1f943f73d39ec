/*
 * Checks the grid group mainly through where its cells end up. The fixture builds a 400 x 800
 * screen, a canvas, a 340 x 300 panel and seven cells of 100 x 50 with spacing 10 and 5, so
 * neighbouring cells start 110 apart across and 55 apart down. A test changes settings on the
 * group or the panel, calls Canvas::ForceUpdateCanvases to run the layout at once, then reads
 * positions back through CellCorner. World and Screen hold global state, so SetUp and TearDown
 * both reset them.
 */
#include "engine/ui/layout/GridLayoutGroup.h"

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
#include "runtime/Exception.h"

namespace Engine {
namespace {

class GridLayoutGroupTest : public ::testing::Test {
public:
    void SetUp() override {
        World::Reset();
        Screen::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
        Screen::SetResolution(400, 800);
        auto canvasObject = GameObject::Create("canvas");
        auto canvas = canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<Canvas>();
        // A 340-wide panel hanging from the canvas's top-left corner.
        panel = GameObject::Create("grid", Ref<Transform>(canvas))->AddComponent<RectTransform>();
        // With anchors and pivot at one point, the size delta is the panel's real size, and a
        // later width change grows it rightwards while its upper-left corner stays put.
        panel->SetAnchorMin({0.0f, 1.0f});
        panel->SetAnchorMax({0.0f, 1.0f});
        panel->SetPivot({0.0f, 1.0f});
        panel->SetSizeDelta({340.0f, 300.0f});
        grid = panel->GetGameObject().AddComponent<GridLayoutGroup>();
        grid->SetCellSize({100.0f, 50.0f});
        grid->SetSpacing({10.0f, 5.0f});
        // Seven cells leave the last row of a three-column grid incomplete (3 + 3 + 1), so the row
        // count has to round up.
        for (int i = 0; i < 7; ++i) {
            cells.push_back(GameObject::Create("cell" + std::to_string(i), Ref<Transform>(panel))
                                ->AddComponent<RectTransform>());
        }
    }
    void TearDown() override {
        World::Reset();
        Screen::Reset();
    }

    // A cell's upper-left corner, in units right of and down from the panel's upper-left corner.
    Vector2 CellCorner(int index) const {
        // Corner 1 is the upper-left one. World y grows upwards, so it is subtracted from the
        // screen height of 800; the result is relative to the panel because the panel's corner
        // sits at the screen's top-left.
        const auto corners = cells[static_cast<std::size_t>(index)]->GetWorldCorners();
        return {corners[1].x, 800.0f - corners[1].y};
    }

    Ref<RectTransform> panel;
    Ref<GridLayoutGroup> grid;
    std::vector<Ref<RectTransform>> cells;
};

TEST_F(GridLayoutGroupTest, ThreeColumnGridFillsRowsAndTheFitterTakesItsHeight) {
    // The order is left, right, top, bottom. Cell 6, in column 0 of row 2, is therefore expected
    // at x = 5 and y = 8 + 2 x 55 = 118.
    grid->SetPadding(RectOffset{5, 0, 8, 3});
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(3);
    panel->GetGameObject().AddComponent<ContentSizeFitter>()->SetVerticalFit(
        ContentSizeFitter::FitMode::PreferredSize);
    Canvas::ForceUpdateCanvases();
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const Vector2 corner = CellCorner(i);
        EXPECT_NEAR(corner.x, 5.0f + 110.0f * static_cast<float>(i % 3), 1e-3f);
        EXPECT_NEAR(corner.y, 8.0f + 55.0f * static_cast<float>(i / 3), 1e-3f);
        EXPECT_EQ(cells[static_cast<std::size_t>(i)]->Rect().Size(), (Vector2{100.0f, 50.0f}));
    }
    // Three rows: 8 + 3 x 55 - 5 + 3.
    EXPECT_NEAR(panel->Rect().height, 171.0f, 1e-3f);
    EXPECT_NEAR(grid->PreferredWidth(), 5.0f + 3.0f * 110.0f - 10.0f, 1e-3f);
}

TEST_F(GridLayoutGroupTest, StartCornerAndAxisDecideTheFillOrder) {
    struct Case {
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        Vector2 cell0, cell3;  // (column, row)
    };
    using Corner = GridLayoutGroup::Corner;
    using Axis = GridLayoutGroup::Axis;
    // Cell 0 shows the start corner and cell 3 the axis: with three cells to a line, cell 3 opens
    // the second line. From LowerRight going vertically, cells 0 to 2 climb column 2 and cell 3
    // starts again at the bottom of column 1.
    const Case cases[] = {
        {Corner::UpperLeft, Axis::Horizontal, {0, 0}, {0, 1}},
        {Corner::UpperRight, Axis::Horizontal, {2, 0}, {2, 1}},
        {Corner::LowerLeft, Axis::Horizontal, {0, 2}, {0, 1}},
        {Corner::LowerRight, Axis::Horizontal, {2, 2}, {2, 1}},
        {Corner::UpperLeft, Axis::Vertical, {0, 0}, {1, 0}},
        {Corner::LowerRight, Axis::Vertical, {2, 2}, {1, 2}},
    };
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.corner) * 10 + static_cast<int>(c.axis));
        grid->SetStartCorner(c.corner);
        grid->SetStartAxis(c.axis);
        Canvas::ForceUpdateCanvases();
        // 3 x 3 cells take 320 x 160 of the 340 x 300 panel, placed at its upper left.
        EXPECT_NEAR(CellCorner(0).x, 110.0f * c.cell0.x, 1e-3f);
        EXPECT_NEAR(CellCorner(0).y, 55.0f * c.cell0.y, 1e-3f);
        EXPECT_NEAR(CellCorner(3).x, 110.0f * c.cell3.x, 1e-3f);
        EXPECT_NEAR(CellCorner(3).y, 55.0f * c.cell3.y, 1e-3f);
    }
}

TEST_F(GridLayoutGroupTest, FlexibleAndFixedRowCountsFollowTheAvailableWidth) {
    // 340 wide fits three 100-wide cells with 10 spacing; the seventh cell starts row three.
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(CellCorner(6).x, 0.0f, 1e-3f);
    EXPECT_NEAR(CellCorner(6).y, 110.0f, 1e-3f);
    // Four cells need 4 x 110 - 10 = 430, which fits in 450 but not in 340. The seventh cell then
    // moves to column 2 of row 1.
    panel->SetSizeDelta({450.0f, 300.0f});
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(CellCorner(6).x, 220.0f, 1e-3f);
    EXPECT_NEAR(CellCorner(6).y, 55.0f, 1e-3f);
    // Two fixed rows: four columns, filled row by row.
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedRowCount);
    grid->SetConstraintCount(2);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(CellCorner(3).x, 330.0f, 1e-3f);
    EXPECT_NEAR(CellCorner(4).y, 55.0f, 1e-3f);
    // With the rows fixed, the column count comes from the cell count, 7 / 2 rounded up to 4, so
    // the minimum width is 430.
    EXPECT_NEAR(grid->MinWidth(), 4.0f * 110.0f - 10.0f, 1e-3f);
}

TEST_F(GridLayoutGroupTest, DegenerateSettingsLayOutWithoutFaults) {
    // No room per cell would divide by zero: every cell then fits on one row.
    grid->SetCellSize({0.0f, 0.0f});
    grid->SetSpacing({0.0f, 0.0f});
    Canvas::ForceUpdateCanvases();
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(CellCorner(i).x, 0.0f, 1e-3f) << i;
    grid->SetConstraintCount(0);
    EXPECT_EQ(grid->ConstraintCount(), 1);
    EXPECT_THROW(grid->SetCellSize({std::nanf(""), 10.0f}), System::ArgumentException);
    // The refused size leaves the zero size set earlier in this test in place.
    EXPECT_EQ(grid->CellSize(), (Vector2{0.0f, 0.0f}));
}

}  // namespace
}  // namespace Engine
