// The base of the layout groups: they place and size their active children (those not ignoring layout)
// inside the group's rect less its padding, and report the sizes they need to their own parent. The
// layout phase calls them; a group never lays out by itself.
#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/ui/canvas/RectOffset.h"
#include "engine/ui/layout/ILayoutElement.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace Engine {

class RectTransform;

// Where children sit in the group's free space: rows upper, middle, lower; columns left, centre, right.
enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutController {
public:
    RT_CLASS(LayoutGroup);

    const RectOffset& Padding() const { return _padding; }
    void SetPadding(const RectOffset& padding) {
        _padding = padding;
        LayoutRebuilder::NoteInputChange();
    }
    Engine::ChildAlignment ChildAlignment() const { return _childAlignment; }
    void SetChildAlignment(Engine::ChildAlignment alignment) {
        _childAlignment = alignment;
        LayoutRebuilder::NoteInputChange();
    }

    // Collects the children to lay out; derived groups then compute their horizontal sizes.
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override = 0;

    float MinWidth() const override { return _totalMin[0]; }
    float PreferredWidth() const override { return _totalPreferred[0]; }
    float FlexibleWidth() const override { return _totalFlexible[0]; }
    float MinHeight() const override { return _totalMin[1]; }
    float PreferredHeight() const override { return _totalPreferred[1]; }
    float FlexibleHeight() const override { return _totalFlexible[1]; }
    int LayoutPriority() const override { return 0; }

protected:
    LayoutGroup() = default;

    // The group's rect size; zero on an object without a RectTransform (such a group lays out nothing).
    Vector2 OwnSize() const;
    // The children found by the last CalculateLayoutInputHorizontal, in sibling order.
    const std::vector<RectTransform*>& RectChildren() const { return _rectChildren; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float TotalMinSize(int axis) const { return _totalMin[axis]; }
    float TotalPreferredSize(int axis) const { return _totalPreferred[axis]; }
    float TotalFlexibleSize(int axis) const { return _totalFlexible[axis]; }

    // 0, 0.5 or 1: how far along the free space the alignment puts the children (vertically from the top).
    float AlignmentOnAxis(int axis) const;
    // Where a block `requiredSpaceWithoutPadding` long starts, from the left or the top edge, in a group
    // `available` long on the axis (its rect's size, read once by the caller).
    float StartOffset(int axis, float requiredSpaceWithoutPadding, float available) const;
    // From the left (axis 0) or the top (axis 1) edge.
    static void SetChildAlongAxis(RectTransform& child, int axis, float position);
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);

private:
    RectOffset _padding;
    Engine::ChildAlignment _childAlignment = Engine::ChildAlignment::UpperLeft;
    std::vector<RectTransform*> _rectChildren;
    float _totalMin[2] = {0.0f, 0.0f};
    float _totalPreferred[2] = {0.0f, 0.0f};
    float _totalFlexible[2] = {0.0f, 0.0f};
};

}  // namespace Engine
