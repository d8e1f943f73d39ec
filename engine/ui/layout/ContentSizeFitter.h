// Sizes its own rect to what its layout elements ask for (a list's content growing with its rows), per
// axis: left alone, the min size, or the preferred size. The anchors stay; the size delta changes.
#pragma once

#include "engine/Behaviour.h"
#include "engine/ui/layout/ILayoutSelfController.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace Engine {

class ContentSizeFitter : public Behaviour, public ILayoutSelfController {
public:
    RT_CLASS(ContentSizeFitter);
    ContentSizeFitter() = default;

    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode HorizontalFit() const { return _horizontalFit; }
    void SetHorizontalFit(FitMode fit) {
        _horizontalFit = fit;
        LayoutRebuilder::NoteInputChange();
    }
    FitMode VerticalFit() const { return _verticalFit; }
    void SetVerticalFit(FitMode fit) {
        _verticalFit = fit;
        LayoutRebuilder::NoteInputChange();
    }

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    void FitAlongAxis(int axis);

    FitMode _horizontalFit = FitMode::Unconstrained;
    FitMode _verticalFit = FitMode::Unconstrained;
};

}  // namespace Engine
