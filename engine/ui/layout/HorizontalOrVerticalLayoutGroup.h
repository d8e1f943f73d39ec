// What the horizontal and vertical groups share: children in one row (or column) with spacing between
// them; each child's size either kept (its size delta) or set by the group from its layout sizes, and
// free space either left over (placed by the alignment) or handed to flexible children.
#pragma once

#include <vector>

#include "engine/ui/layout/LayoutGroup.h"
#include "engine/ui/layout/LayoutUtility.h"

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
    void SetChildControlWidth(bool control) {
        _childControlWidth = control;
        LayoutRebuilder::NoteInputChange();
    }
    bool ChildControlHeight() const { return _childControlHeight; }
    void SetChildControlHeight(bool control) {
        _childControlHeight = control;
        LayoutRebuilder::NoteInputChange();
    }
    // Every child counts as at least 1 flexible on the axis, so they share the free space.
    bool ChildForceExpandWidth() const { return _childForceExpandWidth; }
    void SetChildForceExpandWidth(bool expand) {
        _childForceExpandWidth = expand;
        LayoutRebuilder::NoteInputChange();
    }
    bool ChildForceExpandHeight() const { return _childForceExpandHeight; }
    void SetChildForceExpandHeight(bool expand) {
        _childForceExpandHeight = expand;
        LayoutRebuilder::NoteInputChange();
    }

protected:
    HorizontalOrVerticalLayoutGroup() = default;

    // `isVertical` says which axis the children follow each other along.
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    using ChildSizes = LayoutUtility::Sizes;
    ChildSizes GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand) const;
    // The children's sizes per axis as the last CalcAlongAxis found them; the sets reuse them (the
    // children's inputs do not change between an axis's inputs and its sets).
    std::vector<ChildSizes> _childSizes[2];

    float _spacing = 0.0f;
    bool _childControlWidth = true;
    bool _childControlHeight = true;
    bool _childForceExpandWidth = true;
    bool _childForceExpandHeight = true;
};

}  // namespace Engine
