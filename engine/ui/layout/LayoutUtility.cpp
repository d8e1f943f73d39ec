#include "engine/ui/layout/LayoutUtility.h"

#include <algorithm>
#include <cmath>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/layout/ILayoutElement.h"
#include "engine/ui/layout/LayoutComponentInfo.h"

namespace Engine {
namespace {

float Min(const ILayoutElement& e, int axis) { return axis == 0 ? e.MinWidth() : e.MinHeight(); }
float Preferred(const ILayoutElement& e, int axis) {
    return axis == 0 ? e.PreferredWidth() : e.PreferredHeight();
}
float Flexible(const ILayoutElement& e, int axis) {
    return axis == 0 ? e.FlexibleWidth() : e.FlexibleHeight();
}

float& Along(Vector2& vector, int axis) { return axis == 0 ? vector.x : vector.y; }

// One property's merge: the highest priority with an opinion wins; among equals the largest value.
struct Merge {
    float value;
    bool found = false;
    int bestPriority = 0;

    explicit Merge(float defaultValue) : value(defaultValue) {}
    void Offer(int priority, float candidate) {
        if (found && priority < bestPriority) return;
        // A NaN from game code would poison every size above it; it counts as no opinion.
        if (!(candidate >= 0.0f) || !std::isfinite(candidate)) return;
        if (!found || priority > bestPriority) {
            value = candidate;
            bestPriority = priority;
            found = true;
        } else if (candidate > value) {
            value = candidate;
        }
    }
};

// Calls `visit` with each enabled layout element of the object.
template <class Visit>
void ForEachElement(const RectTransform& rect, Visit&& visit) {
    for (const auto& component : rect.GetGameObject().Components()) {
        const LayoutComponentInfo& info = LayoutComponentInfo::Of(*component);
        if (!info.element || !component->IsAlive()) continue;
        if (info.behaviour && !static_cast<const Behaviour&>(*component).IsActiveAndEnabled()) continue;
        visit(*info.ElementOf(*component));
    }
}

}  // namespace

float LayoutUtility::GetLayoutProperty(const RectTransform& rect, float (*property)(const ILayoutElement&),
                                       float defaultValue) {
    Merge merge(defaultValue);
    ForEachElement(rect, [&](const ILayoutElement& element) {
        merge.Offer(element.LayoutPriority(), property(element));
    });
    return merge.value;
}

LayoutUtility::Sizes LayoutUtility::GetSizes(const RectTransform& rect, int axis) {
    Merge min(0.0f);
    Merge preferred(0.0f);
    Merge flexible(0.0f);
    ForEachElement(rect, [&](const ILayoutElement& element) {
        const int priority = element.LayoutPriority();
        min.Offer(priority, Min(element, axis));
        preferred.Offer(priority, Preferred(element, axis));
        flexible.Offer(priority, Flexible(element, axis));
    });
    return {min.value, std::max(min.value, preferred.value), flexible.value};
}

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) { return GetSizes(rect, axis).min; }

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    return GetSizes(rect, axis).preferred;
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return GetSizes(rect, axis).flexible;
}

void LayoutUtility::SetInsetAndSizeFromParentEdge(RectTransform& rect, Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool fromFar = edge == Edge::Top || edge == Edge::Right;
    const float anchor = fromFar ? 1.0f : 0.0f;
    Vector2 anchorMin = rect.AnchorMin();
    Vector2 anchorMax = rect.AnchorMax();
    Along(anchorMin, axis) = anchor;
    Along(anchorMax, axis) = anchor;
    Vector2 sizeDelta = rect.SizeDelta();
    Along(sizeDelta, axis) = size;
    Vector2 pivot = rect.Pivot();
    Vector2 position = rect.AnchoredPosition();
    const float pivotOnAxis = Along(pivot, axis);
    Along(position, axis) = fromFar ? -inset - size * (1.0f - pivotOnAxis) : inset + size * pivotOnAxis;
    // Only real changes are written, so a settled layout leaves every rect as it was.
    if (anchorMin != rect.AnchorMin()) rect.SetAnchorMin(anchorMin);
    if (anchorMax != rect.AnchorMax()) rect.SetAnchorMax(anchorMax);
    if (sizeDelta != rect.SizeDelta()) rect.SetSizeDelta(sizeDelta);
    if (position != rect.AnchoredPosition()) rect.SetAnchoredPosition(position);
}

void LayoutUtility::SetInsetFromParentEdge(RectTransform& rect, Edge edge, float inset) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    Vector2 sizeDelta = rect.SizeDelta();
    SetInsetAndSizeFromParentEdge(rect, edge, inset, Along(sizeDelta, axis));
}

void LayoutUtility::SetSizeWithCurrentAnchors(RectTransform& rect, int axis, float size) {
    const RectTransform* parent = rect.Parent() != nullptr ? rect.Parent()->AsRectTransform() : nullptr;
    Vector2 parentSize = parent != nullptr ? parent->Rect().Size() : Vector2{};
    Vector2 anchorMin = rect.AnchorMin();
    Vector2 anchorMax = rect.AnchorMax();
    Vector2 sizeDelta = rect.SizeDelta();
    Along(sizeDelta, axis) =
        size - Along(parentSize, axis) * (Along(anchorMax, axis) - Along(anchorMin, axis));
    if (sizeDelta != rect.SizeDelta()) rect.SetSizeDelta(sizeDelta);
}

}  // namespace Engine
