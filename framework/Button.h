// The game's clickable widget (close, play and menu buttons, list rows): a selectable that raises eight
// guarded events, may be vetoed by an interactable checker, reports every change of its visual state,
// and drops all listeners at once so a pooled row can be rebound.
#pragma once

#include "engine/ui/widgets/Selectable.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "runtime/Func.h"

namespace Engine {
class Routine;
}

namespace Zorv::Tovak::View {

class Button : public Engine::Selectable, public Engine::IPointerClickHandler, public Engine::ISubmitHandler {
public:
    RT_CLASS(Button);
    Button() = default;

    // Numbered as the selectable's selection states.
    enum class State { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    // Raised by a counted click or submit.
    void AddButtonClickListener(const System::Action<>& listener) { _ButtonClickEvent.Add(listener); }
    void RemoveButtonClickListener(const System::Action<>& listener) { _ButtonClickEvent.Remove(listener); }
    // Raised on every press, release, entry and exit of a pointer, whatever its button and whatever
    // the interactable state.
    void AddPointerDownListener(const System::Action<>& listener) { _PointerDownEvent.Add(listener); }
    void RemovePointerDownListener(const System::Action<>& listener) { _PointerDownEvent.Remove(listener); }
    void AddPointerUpListener(const System::Action<>& listener) { _PointerUpEvent.Add(listener); }
    void RemovePointerUpListener(const System::Action<>& listener) { _PointerUpEvent.Remove(listener); }
    void AddPointerEnterListener(const System::Action<>& listener) { _PointerEnterEvent.Add(listener); }
    void RemovePointerEnterListener(const System::Action<>& listener) { _PointerEnterEvent.Remove(listener); }
    void AddPointerExitListener(const System::Action<>& listener) { _PointerExitEvent.Add(listener); }
    void RemovePointerExitListener(const System::Action<>& listener) { _PointerExitEvent.Remove(listener); }
    // Raised when the button becomes, or stops being, the selected UI object.
    void AddSelectListener(const System::Action<>& listener) { _SelectEvent.Add(listener); }
    void RemoveSelectListener(const System::Action<>& listener) { _SelectEvent.Remove(listener); }
    void AddDeselectListener(const System::Action<>& listener) { _DeselectEvent.Add(listener); }
    void RemoveDeselectListener(const System::Action<>& listener) { _DeselectEvent.Remove(listener); }
    // Raised with the new state when the visual state changes; repeats of a state raise nothing.
    void AddButtonStateChangedListener(const System::Action<State>& listener) {
        _ButtonStateChangedEvent.Add(listener);
    }
    void RemoveButtonStateChangedListener(const System::Action<State>& listener) {
        _ButtonStateChangedEvent.Remove(listener);
    }

    // The state last reported (Normal until the first change, or the start state).
    State CurrentState() const { return static_cast<State>(_currentState); }

    // The full interactable test, not the bare flag.
    bool Interactable() const { return IsInteractable(); }
    // Sets the flag; the base re-evaluates the state when it changes.
    void SetInteractable(bool interactable) { Selectable::SetInteractable(interactable); }
    // An extra veto asked on every interactable test (after the flag and the canvas groups pass); a null
    // function removes it. It is called unguarded: what it throws reaches whoever asked.
    void SetInteractableChecker(const System::Func<bool>& checker) { _interactableFunc = checker; }

    // Raises the click event when the button is active and its interactable test passes.
    void Press();
    // Empties the eight event chains; the checker stays.
    void ResetAllListeners();

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnPointerEnter(Engine::PointerEventData& eventData) override;
    void OnPointerExit(Engine::PointerEventData& eventData) override;
    void OnSelect(Engine::BaseEventData& eventData) override;
    void OnDeselect(Engine::BaseEventData& eventData) override;
    bool IsInteractable() const override;

    // A click with the primary button presses.
    void OnPointerClick(Engine::PointerEventData& eventData) override;
    // Presses, then, while still active and interactable, flashes Pressed for the colour block's fade
    // duration of real time.
    void OnSubmit(Engine::BaseEventData& eventData) override;

protected:
    // Takes the start state without an event.
    void Start() override;
    void DoStateTransition(Engine::SelectionState state, bool instant) override;

private:
    Engine::Routine OnFinishSubmit();

    System::Chain<System::Action<>> _ButtonClickEvent;
    System::Chain<System::Action<>> _PointerDownEvent;
    System::Chain<System::Action<>> _PointerUpEvent;
    System::Chain<System::Action<>> _PointerEnterEvent;
    System::Chain<System::Action<>> _PointerExitEvent;
    System::Chain<System::Action<>> _SelectEvent;
    System::Chain<System::Action<>> _DeselectEvent;
    System::Chain<System::Action<State>> _ButtonStateChangedEvent;
    System::Func<bool> _interactableFunc;
    Engine::SelectionState _currentState = Engine::SelectionState::Normal;
};

}  // namespace Zorv::Tovak::View
