// Overrides the sizes a layout group reads from an object (min, preferred, flexible), or takes the object
// out of its parent group's layout altogether (ignoreLayout). A negative value means "no opinion".
#pragma once

#include "engine/Behaviour.h"
#include "engine/ui/layout/ILayoutElement.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace Engine {

class LayoutElement : public Behaviour, public ILayoutElement {
public:
    RT_CLASS(LayoutElement);
    LayoutElement() = default;

    // The parent group neither places nor counts this object.
    bool IgnoreLayout() const { return _ignoreLayout; }
    void SetIgnoreLayout(bool ignore) {
        _ignoreLayout = ignore;
        LayoutRebuilder::NoteInputChange();
    }

    // Every size setter: ArgumentException for a value that is not finite; nothing changes then.
    float MinWidth() const override { return _minWidth; }
    void SetMinWidth(float value);
    float MinHeight() const override { return _minHeight; }
    void SetMinHeight(float value);
    float PreferredWidth() const override { return _preferredWidth; }
    void SetPreferredWidth(float value);
    float PreferredHeight() const override { return _preferredHeight; }
    void SetPreferredHeight(float value);
    float FlexibleWidth() const override { return _flexibleWidth; }
    void SetFlexibleWidth(float value);
    float FlexibleHeight() const override { return _flexibleHeight; }
    void SetFlexibleHeight(float value);

    // 1 by default, so an element outranks the object's text, images and groups (priority 0).
    int LayoutPriority() const override { return _layoutPriority; }
    void SetLayoutPriority(int priority) {
        _layoutPriority = priority;
        LayoutRebuilder::NoteInputChange();
    }

private:
    bool _ignoreLayout = false;
    float _minWidth = -1.0f;
    float _minHeight = -1.0f;
    float _preferredWidth = -1.0f;
    float _preferredHeight = -1.0f;
    float _flexibleWidth = -1.0f;
    float _flexibleHeight = -1.0f;
    int _layoutPriority = 1;
};

}  // namespace Engine
