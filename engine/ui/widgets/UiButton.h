// The engine's standard push button: a click with the primary button, or a submit, raises onClick
// while the button is active and interactable; a submit also flashes the Pressed state.
#pragma once

#include "engine/ui/events/UiEvent.h"
#include "engine/ui/widgets/Selectable.h"

namespace Engine {

class Routine;

class UiButton : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    RT_CLASS(UiButton);
    UiButton() = default;

    UiEvent<>& OnClick() { return _onClick; }

    // Raises onClick when active and interactable.
    void Press();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

private:
    Routine OnFinishSubmit();

    UiEvent<> _onClick;
};

}  // namespace Engine
