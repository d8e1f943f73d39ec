// Lays out its children left to right in one row, with padding and spacing (see
// HorizontalOrVerticalLayoutGroup).
#pragma once

#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"

namespace Engine {

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    RT_CLASS(HorizontalLayoutGroup);
    HorizontalLayoutGroup() = default;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

}  // namespace Engine
