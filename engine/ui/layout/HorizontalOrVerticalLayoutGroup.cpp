/*
 * Computes and applies the layout shared by rows and columns, one axis at a time. CalcAlongAxis
 * gathers the children's sizes, keeps them in _childSizes and reports the group's totals;
 * SetChildrenAlongAxis later reads those totals and sizes to place the children. Both compare
 * isVertical with the axis to choose between two modes: along the line, sizes add up and free
 * space is shared; across it, each child is fitted alone. The calculation for an axis has to come
 * before its placement, since the totals come from there.
 */
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/layout/LayoutRebuilder.h"
#include "engine/ui/layout/LayoutUtility.h"
#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(HorizontalOrVerticalLayoutGroup, "Engine.HorizontalOrVerticalLayoutGroup", "Engine") {
    type.Base<LayoutGroup>();
}

namespace {

float AxisOf(Vector2 vector, int axis) { return axis == 0 ? vector.x : vector.y; }

}  // namespace

void HorizontalOrVerticalLayoutGroup::SetSpacing(float spacing) {
    if (!std::isfinite(spacing)) throw System::ArgumentException("The spacing must be finite.", "spacing");
    _spacing = spacing;
    LayoutRebuilder::NoteInputChange();
}

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::GetChildSizes(
    const RectTransform& child, int axis, bool controlSize, bool forceExpand) const {
    ChildSizes sizes;
    if (controlSize) {
        sizes = LayoutUtility::GetSizes(child, axis);
    } else {
        // A child that keeps its own size reports it as both min and preferred, so it neither
        // shrinks nor has a preferred size to grow towards.
        sizes.min = AxisOf(child.SizeDelta(), axis);
        sizes.preferred = sizes.min;
    }
    // Raises a flexibility of 0 to 1 but leaves a larger one, such as 2, as it is.
    if (forceExpand) sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const RectOffset& padding = Padding();
    const float combinedPadding = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    const bool controlSize = axis == 0 ? _childControlWidth : _childControlHeight;
    const bool forceExpand = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0.0f;
    // Across the row each child alone must fit; along it they add up.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = RectChildren();
    std::vector<ChildSizes>& cached = _childSizes[axis];
    cached.clear();
    for (const RectTransform* child : children) {
        const ChildSizes sizes =
            child->IsAlive() ? GetChildSizes(*child, axis, controlSize, forceExpand) : ChildSizes{};
        // A dead child still gets an empty entry, which keeps this list index for index in step
        // with RectChildren.
        cached.push_back(sizes);
        if (!child->IsAlive()) continue;
        if (alongOtherAxis) {
            totalMin = std::max(sizes.min + combinedPadding, totalMin);
            totalPreferred = std::max(sizes.preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(sizes.flexible, totalFlexible);
        } else {
            totalMin += sizes.min + _spacing;
            totalPreferred += sizes.preferred + _spacing;
            totalFlexible += sizes.flexible;
        }
    }
    // The loop added one spacing per child, but gaps lie only between them: two 40-wide children
    // with spacing 10 give 50 + 50 - 10 = 90.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= _spacing;
        totalPreferred -= _spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const RectOffset& padding = Padding();
    const float size = AxisOf(OwnSize(), axis);
    const bool controlSize = axis == 0 ? _childControlWidth : _childControlHeight;
    const bool forceExpand = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
    const float alignment = AlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const float combinedPadding = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    const auto& children = RectChildren();
    const std::vector<ChildSizes>& cached = _childSizes[axis];
    // Differing lengths mean the kept sizes cannot be matched to the children by index, so sizes
    // are then measured afresh.
    const bool haveCached = cached.size() == children.size();
    const auto sizesOf = [&](std::size_t index) {
        return haveCached ? cached[index] : GetChildSizes(*children[index], axis, controlSize, forceExpand);
    };
    if (alongOtherAxis) {
        const float innerSize = size - combinedPadding;
        for (std::size_t index = 0; index < children.size(); ++index) {
            RectTransform* child = children[index];
            if (!child->IsAlive()) continue;
            const ChildSizes sizes = sizesOf(index);
            // A flexible child grows to the whole inner size; else it stops at its preferred size.
            const float upper = std::max(sizes.min, sizes.flexible > 0.0f ? size : sizes.preferred);
            const float requiredSpace = std::clamp(innerSize, sizes.min, upper);
            const float start = StartOffset(axis, requiredSpace, size);
            if (controlSize) {
                SetChildAlongAxis(*child, axis, start, requiredSpace);
            } else {
                // The child is not resized, so it is aligned inside its slot: 20 high in a slot of
                // 100 with alignment 0.5 starts 40 in.
                const float offsetInCell = (requiredSpace - AxisOf(child->SizeDelta(), axis)) * alignment;
                SetChildAlongAxis(*child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float position = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float itemFlexibleMultiplier = 0.0f;
    const float surplus = size - TotalPreferredSize(axis);
    if (surplus > 0.0f) {
        // With nobody to take the surplus, the whole line is moved by the alignment. StartOffset
        // is given the space without padding.
        if (TotalFlexibleSize(axis) == 0.0f) {
            position = StartOffset(axis, TotalPreferredSize(axis) - combinedPadding, size);
        } else if (TotalFlexibleSize(axis) > 0.0f) {
            itemFlexibleMultiplier = surplus / TotalFlexibleSize(axis);
        }
    }
    // Between the min and the preferred total the children shrink in proportion.
    float minMaxLerp = 0.0f;
    // Equal totals would divide by zero. With min 90, preferred 200 and size 145 the factor is 55
    // / 110 = 0.5, so a child of 20 to 50 gets 35.
    if (TotalMinSize(axis) != TotalPreferredSize(axis)) {
        minMaxLerp = std::clamp((size - TotalMinSize(axis)) / (TotalPreferredSize(axis) - TotalMinSize(axis)),
                                0.0f, 1.0f);
    }
    for (std::size_t index = 0; index < children.size(); ++index) {
        RectTransform* child = children[index];
        if (!child->IsAlive()) continue;
        const ChildSizes sizes = sizesOf(index);
        float childSize = sizes.min + (sizes.preferred - sizes.min) * minMaxLerp;
        childSize += sizes.flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(*child, axis, position, childSize);
        } else {
            const float offsetInCell = (childSize - AxisOf(child->SizeDelta(), axis)) * alignment;
            SetChildAlongAxis(*child, axis, position + offsetInCell);
        }
        // Advances by the slot, not by the child's own size, so an unresized child still takes up
        // its share.
        position += childSize + _spacing;
    }
}

}  // namespace Engine
