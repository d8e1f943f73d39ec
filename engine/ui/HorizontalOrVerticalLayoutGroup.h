// What the horizontal and vertical groups share: children in one row (or column) with spacing between
// them; each child's size either kept (its size delta) or set by the group from its layout sizes, and
// free space either left over (placed by the alignment) or handed to flexible children.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace Engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    RT_CLASS(HorizontalOrVerticalLayoutGroup);

    // Canvas units between neighbours; ArgumentException when not finite.
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing);

    // The group sets the children's sizes on the axis from their min, preferred and flexible sizes;
    // off, it keeps them and only places the children.
    bool ChildControlWidth() const { return _childControlWidth; }
    void SetChildControlWidth(bool control) { _childControlWidth = control; }
    bool ChildControlHeight() const { return _childControlHeight; }
    void SetChildControlHeight(bool control) { _childControlHeight = control; }
    // Every child counts as at least 1 flexible on the axis, so they share the free space.
    bool ChildForceExpandWidth() const { return _childForceExpandWidth; }
    void SetChildForceExpandWidth(bool expand) { _childForceExpandWidth = expand; }
    bool ChildForceExpandHeight() const { return _childForceExpandHeight; }
    void SetChildForceExpandHeight(bool expand) { _childForceExpandHeight = expand; }

protected:
    HorizontalOrVerticalLayoutGroup() = default;

    // `isVertical` says which axis the children follow each other along.
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    struct ChildSizes {
        float min = 0.0f;
        float preferred = 0.0f;
        float flexible = 0.0f;
    };
    ChildSizes GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand) const;

    float _spacing = 0.0f;
    bool _childControlWidth = true;
    bool _childControlHeight = true;
    bool _childForceExpandWidth = true;
    bool _childForceExpandHeight = true;
};

}  // namespace Engine
