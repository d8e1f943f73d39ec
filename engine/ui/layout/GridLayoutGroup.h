// Lays out its children as equal cells in rows and columns, filling from a start corner along a start
// axis; the column or row count is fixed, or as many as fit the group's width (height).
#pragma once

#include "engine/math/Vector2.h"
#include "engine/ui/layout/LayoutGroup.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace Engine {

class GridLayoutGroup : public LayoutGroup {
public:
    RT_CLASS(GridLayoutGroup);
    GridLayoutGroup() = default;

    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Corner StartCorner() const { return _startCorner; }
    void SetStartCorner(Corner corner) {
        _startCorner = corner;
        LayoutRebuilder::NoteInputChange();
    }
    // Horizontal fills a row before the next one; Vertical a column.
    Axis StartAxis() const { return _startAxis; }
    void SetStartAxis(Axis axis) {
        _startAxis = axis;
        LayoutRebuilder::NoteInputChange();
    }
    // ArgumentException unless both sides are finite; nothing changes then.
    Vector2 CellSize() const { return _cellSize; }
    void SetCellSize(Vector2 size);
    Vector2 Spacing() const { return _spacing; }
    void SetSpacing(Vector2 spacing);
    Constraint GetConstraint() const { return _constraint; }
    void SetConstraint(Constraint constraint) {
        _constraint = constraint;
        LayoutRebuilder::NoteInputChange();
    }
    // The fixed column or row count; values below 1 are taken as 1.
    int ConstraintCount() const { return _constraintCount; }
    void SetConstraintCount(int count) {
        _constraintCount = count < 1 ? 1 : count;
        LayoutRebuilder::NoteInputChange();
    }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    void SetCellsAlongAxis(int axis);
    // How many cells fit along an axis of `length`; unbounded when a cell takes no room.
    int FittingCount(float length, float padding, float cell, float spacing) const;

    Corner _startCorner = Corner::UpperLeft;
    Axis _startAxis = Axis::Horizontal;
    Vector2 _cellSize{100.0f, 100.0f};
    Vector2 _spacing;
    Constraint _constraint = Constraint::Flexible;
    int _constraintCount = 2;
};

}  // namespace Engine
