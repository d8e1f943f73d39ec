// Lays out its children top to bottom in one column, with padding and spacing (see
// HorizontalOrVerticalLayoutGroup).
#pragma once

#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"

namespace Engine {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    RT_CLASS(VerticalLayoutGroup);
    VerticalLayoutGroup() = default;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

}  // namespace Engine
