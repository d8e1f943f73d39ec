/*
 * Supplies what the concrete layout groups share: gathering children, storing the totals a parent
 * reads, and turning an alignment into positions. The horizontal input step must come first in a
 * pass, because it rebuilds the child list that later steps use. Elements are calculated deepest
 * first, so a nested group's totals are ready when its parent group asks for them.
 */
#include "engine/ui/layout/LayoutGroup.h"

#include "engine/GameObject.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/layout/LayoutComponentInfo.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/layout/LayoutUtility.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(LayoutGroup, "Engine.LayoutGroup", "Engine") { type.Base<Behaviour>(); }

namespace {

// A disabled LayoutElement has no say here, and with several on one object a single enabled one
// that ignores layout is enough.
bool IgnoresLayout(const GameObject& object) {
    for (const auto& component : object.Components()) {
        if (!LayoutComponentInfo::Of(*component).layoutElement) continue;
        const auto& element = static_cast<const LayoutElement&>(*component);
        if (element.IsActiveAndEnabled() && element.IgnoreLayout()) return true;
    }
    return false;
}

}  // namespace

Vector2 LayoutGroup::OwnSize() const {
    if (!LayoutComponentInfo::Of(GetTransform()).rect) return Vector2{};
    return static_cast<const RectTransform&>(GetTransform()).Rect().Size();
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Cleared before the early return, so a group without a RectTransform ends up with no
    // children, not with those of an earlier pass.
    _rectChildren.clear();
    if (!LayoutComponentInfo::Of(GetTransform()).rect) return;
    for (Transform* child : GetTransform().Children()) {
        if (!LayoutComponentInfo::Of(*child).rect || !child->GetGameObject().IsActiveInHierarchy()) continue;
        auto* rect = static_cast<RectTransform*>(child);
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
    // Relies on the enum's row-by-row order: MiddleRight is 5, so 5 % 3 = 2 gives 1 across and 5 /
    // 3 = 1 gives 0.5 down.
    return axis == 0 ? static_cast<float>(index % 3) * 0.5f : static_cast<float>(index / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding, float available) const {
    const float requiredSpace = requiredSpaceWithoutPadding +
                                static_cast<float>(axis == 0 ? _padding.Horizontal() : _padding.Vertical());
    // Negative when the content overflows. With 10 of padding on each side and a block of 100, a
    // width of 200 leaves 80, and centring starts at 10 + 40 = 50; a width of 100 leaves -20, and
    // centring starts at 0.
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
