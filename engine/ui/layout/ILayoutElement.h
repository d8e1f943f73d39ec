// What a layout group asks of a child: its minimum, preferred and flexible sizes. Text, images and
// nested groups answer; a LayoutElement component overrides them. -1 means "no opinion".
#pragma once

namespace Engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;

    // Called before the sizes of an axis are read, horizontal first, children before parents.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}

    virtual float MinWidth() const { return -1.0f; }
    virtual float PreferredWidth() const { return -1.0f; }
    virtual float FlexibleWidth() const { return -1.0f; }
    virtual float MinHeight() const { return -1.0f; }
    virtual float PreferredHeight() const { return -1.0f; }
    virtual float FlexibleHeight() const { return -1.0f; }
    // Among several elements on one object, the highest priority with an opinion wins.
    virtual int LayoutPriority() const { return 0; }
};

// Something that sets rect sizes in the layout phase (groups, fitters), horizontal before vertical.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

}  // namespace Engine
