/*
 * Resizes the object's own rect, one axis per layout step, to the min or preferred size that
 * LayoutUtility gives for it.
 */
#include "engine/ui/layout/ContentSizeFitter.h"

#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/layout/LayoutUtility.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(ContentSizeFitter, "Engine.ContentSizeFitter", "Engine") { type.Base<Behaviour>(); }

void ContentSizeFitter::SetLayoutHorizontal() { FitAlongAxis(0); }

void ContentSizeFitter::SetLayoutVertical() { FitAlongAxis(1); }

// Axis 0 is horizontal, 1 vertical. An object without a RectTransform is left as it is.
void ContentSizeFitter::FitAlongAxis(int axis) {
    const FitMode fit = axis == 0 ? _horizontalFit : _verticalFit;
    if (fit == FitMode::Unconstrained) return;
    auto* rect = dynamic_cast<RectTransform*>(&GetTransform());
    if (rect == nullptr) return;
    // Unconstrained has already returned, so the other branch means PreferredSize.
    const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis)
                                               : LayoutUtility::GetPreferredSize(*rect, axis);
    LayoutUtility::SetSizeWithCurrentAnchors(*rect, axis, size);
}

}  // namespace Engine
