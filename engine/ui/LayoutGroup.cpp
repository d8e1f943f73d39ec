/*
 * Picks the children a group arranges, stores the group's size totals per axis and places children
 * from the left or top edge. Axis 0 is horizontal and 1 vertical throughout.
 * CalculateLayoutInputHorizontal refills _rectChildren from scratch, so it must run before
 * anything reads that list. StartOffset joins padding and alignment into a position of the kind
 * SetChildAlongAxis takes as an inset.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(LayoutGroup, "Engine.LayoutGroup", "Engine") { type.Base<Behaviour>(); }

namespace {

bool IgnoresLayout(const GameObject& object) {
    for (const auto& component : object.Components()) {
        const auto* element = dynamic_cast<const LayoutElement*>(component.get());
        // A disabled LayoutElement has no say, so its object stays in the layout.
        if (element != nullptr && element->IsActiveAndEnabled() && element->IgnoreLayout()) return true;
    }
    return false;
}

}  // namespace

Vector2 LayoutGroup::OwnSize() const {
    const auto* rect = dynamic_cast<const RectTransform*>(&GetTransform());
    return rect != nullptr ? rect->Rect().Size() : Vector2{};
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Cleared before the early return, so a group without a RectTransform ends up with no children
    // rather than stale ones.
    _rectChildren.clear();
    if (dynamic_cast<const RectTransform*>(&GetTransform()) == nullptr) return;
    for (Transform* child : GetTransform().Children()) {
        auto* rect = dynamic_cast<RectTransform*>(child);
        if (rect == nullptr || !rect->GetGameObject().IsActiveInHierarchy()) continue;
        if (IgnoresLayout(rect->GetGameObject())) continue;
        _rectChildren.push_back(rect);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    _totalMin[axis] = totalMin;
    _totalPreferred[axis] = totalPreferred;
    _totalFlexible[axis] = totalFlexible;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int index = static_cast<int>(_childAlignment);
    // The alignment counts row by row through a 3 by 3 grid: value 5 is column 2 and row 1, giving
    // 1.0 across and 0.5 down.
    return axis == 0 ? static_cast<float>(index % 3) * 0.5f : static_cast<float>(index / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float requiredSpace = requiredSpaceWithoutPadding +
                                static_cast<float>(axis == 0 ? _padding.Horizontal() : _padding.Vertical());
    const Vector2 size = OwnSize();
    const float available = axis == 0 ? size.x : size.y;
    // With width 200, padding 10 on both sides and 100 required, the surplus is 80 and centring
    // starts at 10 + 40 = 50. Children that need too much room make the surplus negative, which
    // moves a centred start back past the padding.
    const float surplus = available - requiredSpace;
    return static_cast<float>(axis == 0 ? _padding.left : _padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position) {
    LayoutUtility::SetInsetFromParentEdge(
        child, axis == 0 ? LayoutUtility::Edge::Left : LayoutUtility::Edge::Top, position);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    LayoutUtility::SetInsetAndSizeFromParentEdge(
        child, axis == 0 ? LayoutUtility::Edge::Left : LayoutUtility::Edge::Top, position, size);
}

}  // namespace Engine
