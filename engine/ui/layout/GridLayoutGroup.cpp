/*
 * Arranges the children in a grid of equal cells. The two input steps turn the child count and the
 * constraint into columns and rows, and report the space these need. The horizontal layout step
 * only sizes the children; the vertical one places them on both axes. Without a fixed count the
 * number of rows follows from the rect's current width, so the width must be settled before the
 * vertical steps run.
 */
#include "engine/ui/layout/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/layout/LayoutRebuilder.h"
#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(GridLayoutGroup, "Engine.GridLayoutGroup", "Engine") { type.Base<LayoutGroup>(); }

namespace {

bool Finite(Vector2 value) { return std::isfinite(value.x) && std::isfinite(value.y); }

// Written without count + per - 1, which overflows for the unbounded count INT_MAX.
int CeilDiv(int count, int per) { return per <= 0 ? count : count / per + (count % per != 0 ? 1 : 0); }

}  // namespace

void GridLayoutGroup::SetCellSize(Vector2 size) {
    // Checked before the assignment, so a rejected size leaves the old one in place.
    if (!Finite(size)) throw System::ArgumentException("The cell size must be finite.", "cellSize");
    _cellSize = size;
    LayoutRebuilder::NoteInputChange();
}

void GridLayoutGroup::SetSpacing(Vector2 spacing) {
    if (!Finite(spacing)) throw System::ArgumentException("The spacing must be finite.", "spacing");
    _spacing = spacing;
    LayoutRebuilder::NoteInputChange();
}

// Counts the cells that fit in a length. n cells need n - 1 gaps, so one spacing is added to the
// room before dividing by cell plus spacing: length 310, padding 20, cell 90 and spacing 10 give
// 300.001 / 100, so 3. The small addition keeps such an exact fit from rounding down to 2.
int GridLayoutGroup::FittingCount(float length, float padding, float cell, float spacing) const {
    // Cells that take up no room would mean dividing by zero or a negative number; the count is
    // unbounded instead, and callers bring it down to the child count.
    if (cell + spacing <= 0.0f) return INT_MAX;
    const float fitting = std::floor((length - padding + spacing + 0.001f) / (cell + spacing));
    // Also catches NaN from a non-finite rect.
    if (!(fitting >= 1.0f)) return 1;
    // Converting a float beyond the int range is undefined, so large counts stop at INT_MAX.
    return fitting >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(fitting);
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int childCount = static_cast<int>(RectChildren().size());
    int minColumns = 0;
    int preferredColumns = 0;
    if (_constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = _constraintCount;
    } else if (_constraint == Constraint::FixedRowCount) {
        // 7 children in 3 fixed rows need 3 columns.
        minColumns = preferredColumns = CeilDiv(childCount, _constraintCount);
    } else {
        // Without a constraint the grid can shrink to one column but prefers a shape near a
        // square: 7 children give a root of about 2.65, so 3 columns.
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(childCount))));
    }
    const float padding = static_cast<float>(Padding().Horizontal());
    // The last column has no gap after it, so one spacing comes off: 3 columns of 90 with spacing
    // 10 and padding 20 take 20 + 300 - 10 = 310.
    const auto extent = [&](int columns) {
        return padding + (_cellSize.x + _spacing.x) * static_cast<float>(columns) - _spacing.x;
    };
    SetLayoutInputForAxis(extent(minColumns), extent(preferredColumns), -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int childCount = static_cast<int>(RectChildren().size());
    int minRows = 0;
    if (_constraint == Constraint::FixedColumnCount) {
        minRows = CeilDiv(childCount, _constraintCount);
    } else if (_constraint == Constraint::FixedRowCount) {
        minRows = _constraintCount;
    } else {
        // Reads the width as it is now: if it holds 3 columns, 7 children need 3 rows.
        const float width = OwnSize().x;
        const int columns =
            FittingCount(width, static_cast<float>(Padding().Horizontal()), _cellSize.x, _spacing.x);
        minRows = CeilDiv(childCount, columns);
    }
    const float space = static_cast<float>(Padding().Vertical()) +
                        (_cellSize.y + _spacing.y) * static_cast<float>(minRows) - _spacing.y;
    // Min and preferred are the same, since the row count is already decided.
    SetLayoutInputForAxis(space, space, -1.0f, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }

void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& children = RectChildren();
    if (axis == 0) {
        // The horizontal step only sizes the cells; positions need both axes and come in the vertical one.
        for (RectTransform* child : children) {
            if (!child->IsAlive()) continue;
            // With both anchors at the top-left corner the size delta is the child's size itself.
            // Only values that differ are written.
            if (child->AnchorMin() != Vector2{0.0f, 1.0f}) child->SetAnchorMin({0.0f, 1.0f});
            if (child->AnchorMax() != Vector2{0.0f, 1.0f}) child->SetAnchorMax({0.0f, 1.0f});
            if (child->SizeDelta() != _cellSize) child->SetSizeDelta(_cellSize);
        }
        return;
    }
    const int childCount = static_cast<int>(children.size());
    // Also keeps the clamps below valid, whose upper bound must not fall under 1.
    if (childCount == 0) return;
    const Vector2 size = OwnSize();
    int cellCountX = 1;
    int cellCountY = 1;
    if (_constraint == Constraint::FixedColumnCount) {
        cellCountX = _constraintCount;
        if (childCount > cellCountX) cellCountY = CeilDiv(childCount, cellCountX);
    } else if (_constraint == Constraint::FixedRowCount) {
        cellCountY = _constraintCount;
        if (childCount > cellCountY) cellCountX = CeilDiv(childCount, cellCountY);
    } else {
        cellCountX =
            FittingCount(size.x, static_cast<float>(Padding().Horizontal()), _cellSize.x, _spacing.x);
        cellCountY = FittingCount(size.y, static_cast<float>(Padding().Vertical()), _cellSize.y, _spacing.y);
    }
    // The corner's value holds two flags: an odd value counts columns from the far side, and 2 or
    // more does so for rows, so 3 flips both.
    const int cornerX = static_cast<int>(_startCorner) % 2;
    const int cornerY = static_cast<int>(_startCorner) / 2;
    int cellsPerMainAxis = 0;
    int actualCellCountX = 0;
    int actualCellCountY = 0;
    if (_startAxis == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // The occupied part of the grid, which is what gets aligned: with room for 5 columns but
        // only 3 children, it is 3 columns wide.
        actualCellCountX = std::clamp(cellCountX, 1, childCount);
        actualCellCountY = std::clamp(cellCountY, 1, CeilDiv(childCount, cellsPerMainAxis));
    } else {
        cellsPerMainAxis = cellCountY;
        actualCellCountY = std::clamp(cellCountY, 1, childCount);
        actualCellCountX = std::clamp(cellCountX, 1, CeilDiv(childCount, cellsPerMainAxis));
    }
    const Vector2 requiredSpace{static_cast<float>(actualCellCountX) * _cellSize.x +
                                    static_cast<float>(actualCellCountX - 1) * _spacing.x,
                                static_cast<float>(actualCellCountY) * _cellSize.y +
                                    static_cast<float>(actualCellCountY - 1) * _spacing.y};
    const Vector2 start{StartOffset(0, requiredSpace.x, size.x), StartOffset(1, requiredSpace.y, size.y)};
    for (int i = 0; i < childCount; ++i) {
        RectTransform* child = children[static_cast<std::size_t>(i)];
        // A dead child is skipped but its index still counts, so its cell stays empty and the
        // others keep their places.
        if (!child->IsAlive()) continue;
        int column = 0;
        int row = 0;
        if (_startAxis == Axis::Horizontal) {
            // With 3 cells per row, child 5 lands in column 2 of row 1; filling by columns swaps
            // the two.
            column = i % cellsPerMainAxis;
            row = i / cellsPerMainAxis;
        } else {
            column = i / cellsPerMainAxis;
            row = i % cellsPerMainAxis;
        }
        // Mirrors within the occupied cells: of 3 columns, column 2 becomes 0.
        if (cornerX == 1) column = actualCellCountX - 1 - column;
        if (cornerY == 1) row = actualCellCountY - 1 - row;
        SetChildAlongAxis(*child, 0, start.x + (_cellSize.x + _spacing.x) * static_cast<float>(column),
                          _cellSize.x);
        SetChildAlongAxis(*child, 1, start.y + (_cellSize.y + _spacing.y) * static_cast<float>(row),
                          _cellSize.y);
    }
}

}  // namespace Engine
