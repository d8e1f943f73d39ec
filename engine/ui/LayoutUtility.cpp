/*
 * Answers how large a rect wants to be and writes sizes and positions back to it. The size queries
 * all go through GetLayoutProperty, which settles differing answers from the layout elements on
 * one object. The setters turn an inset or a size into anchors, size delta and anchored position,
 * the values RectTransform::Rect and its placement are built on. Axis 0 is horizontal and axis 1
 * vertical.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <cmath>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {

float Min(const ILayoutElement& e, int axis) { return axis == 0 ? e.MinWidth() : e.MinHeight(); }
float Preferred(const ILayoutElement& e, int axis) {
    return axis == 0 ? e.PreferredWidth() : e.PreferredHeight();
}
float Flexible(const ILayoutElement& e, int axis) {
    return axis == 0 ? e.FlexibleWidth() : e.FlexibleHeight();
}

// Returns a reference, so assigning through it changes the caller's vector.
float& Along(Vector2& vector, int axis) { return axis == 0 ? vector.x : vector.y; }

}  // namespace

// The highest layout priority wins, and among equals the largest value. Components that are dead
// or disabled are passed over, and the default comes back when no component gives a usable answer.
float LayoutUtility::GetLayoutProperty(const RectTransform& rect, float (*property)(const ILayoutElement&),
                                       float defaultValue) {
    float value = defaultValue;
    bool found = false;
    int bestPriority = 0;
    for (const auto& component : rect.GetGameObject().Components()) {
        const auto* element = dynamic_cast<const ILayoutElement*>(component.get());
        if (element == nullptr || !component->IsAlive()) continue;
        if (const auto* behaviour = dynamic_cast<const Behaviour*>(component.get());
            behaviour != nullptr && !behaviour->IsActiveAndEnabled())
            continue;
        const int priority = element->LayoutPriority();
        // Lower priorities are dropped before their property is even read; equal ones go on to be
        // compared by value.
        if (found && priority < bestPriority) continue;
        const float candidate = property(*element);
        // A NaN from game code would poison every size above it; it counts as no opinion.
        if (!(candidate >= 0.0f) || !std::isfinite(candidate)) continue;
        // The best priority moves only with a usable value, so a high-priority element that
        // answers -1 leaves the choice to the others. Answers of 50 and 80 at priority 1 give 80;
        // a further 30 at priority 2 replaces it, though smaller.
        if (!found || priority > bestPriority) {
            value = candidate;
            bestPriority = priority;
            found = true;
        } else if (candidate > value) {
            value = candidate;
        }
    }
    return value;
}

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    // The property is a plain function pointer, which a capturing lambda cannot become, so each
    // axis has its own lambda with the number written in.
    return axis == 0 ? GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return Min(e, 0); }, 0.0f)
                     : GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return Min(e, 1); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    const float preferred = axis == 0
                                ? GetLayoutProperty(
                                      rect, [](const ILayoutElement& e) { return Preferred(e, 0); }, 0.0f)
                                : GetLayoutProperty(
                                      rect, [](const ILayoutElement& e) { return Preferred(e, 1); }, 0.0f);
    // Preferred never falls below the minimum: a minimum of 60 with a preferred size of 40 gives
    // 60.
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return Flexible(e, 0); }, 0.0f)
                     : GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return Flexible(e, 1); }, 0.0f);
}

void LayoutUtility::SetInsetAndSizeFromParentEdge(RectTransform& rect, Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool fromFar = edge == Edge::Top || edge == Edge::Right;
    const float anchor = fromFar ? 1.0f : 0.0f;
    Vector2 anchorMin = rect.AnchorMin();
    Vector2 anchorMax = rect.AnchorMax();
    // Both anchors go to the same edge, so the parent's size drops out of the rect's size on this
    // axis and the size delta alone is the size.
    Along(anchorMin, axis) = anchor;
    Along(anchorMax, axis) = anchor;
    Vector2 sizeDelta = rect.SizeDelta();
    Along(sizeDelta, axis) = size;
    Vector2 pivot = rect.Pivot();
    Vector2 position = rect.AnchoredPosition();
    const float pivotOnAxis = Along(pivot, axis);
    // The anchored position locates the pivot, not the edge. For inset 10, size 100 and pivot
    // 0.25, the near edge gives 10 + 25 = 35 and the far edge -10 - 75 = -85, negative because it
    // points back into the parent.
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
    const auto* parent = dynamic_cast<const RectTransform*>(rect.Parent());
    Vector2 parentSize = parent != nullptr ? parent->Rect().Size() : Vector2{};
    Vector2 anchorMin = rect.AnchorMin();
    Vector2 anchorMax = rect.AnchorMax();
    Vector2 sizeDelta = rect.SizeDelta();
    // This is the size formula of RectTransform::Rect solved for the size delta: in a parent 400
    // wide with anchors at 0.25 and 0.75, a size of 250 needs 250 - 200 = 50. Without a parent
    // rect the delta is the size itself.
    Along(sizeDelta, axis) =
        size - Along(parentSize, axis) * (Along(anchorMax, axis) - Along(anchorMin, axis));
    if (sizeDelta != rect.SizeDelta()) rect.SetSizeDelta(sizeDelta);
}

}  // namespace Engine
