/*
 * Lays children out in a row by handing the four layout passes to the shared base helpers: axis 0
 * is width, axis 1 is height, and isVertical is false in each call.
 */
#include "engine/ui/layout/HorizontalLayoutGroup.h"

#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(HorizontalLayoutGroup, "Engine.HorizontalLayoutGroup", "Engine") {
    type.Base<HorizontalOrVerticalLayoutGroup>();
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }

void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }

void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

}  // namespace Engine
