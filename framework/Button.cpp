/*
 * Adds listener events to the engine's selectable: the pointer and selection handlers first run
 * the base and then raise their own event. Clicks and submits go through Press, which also honors
 * an optional condition set on the button. State changes pass through DoStateTransition, which
 * compares them with the last recorded state and reports the real changes. Events are raised
 * through SafeListenerExtensions.
 */
#include "framework/Button.h"

#include "engine/Time.h"
#include "engine/routine/Routine.h"
#include "engine/routine/WaitFrame.h"
#include "framework/SafeListenerExtensions.h"
#include "runtime/TypeBuilder.h"

namespace Zorv::Tovak::View {

RT_DEFINE_TYPE(Button, "Zorv.Tovak.View.Button", "Zorv.Tovak") { type.Base<Engine::Selectable>(); }

using Tools::SafeListenerExtensions;

bool Button::IsInteractable() const {
    if (!Selectable::IsInteractable()) return false;
    // An unset condition counts as yes. A set one is called again at each check that gets past the
    // base, so its answer may change between two checks.
    return _interactableFunc.IsNull() || _interactableFunc();
}

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SafeListenerExtensions::SafeInvoke(_ButtonClickEvent);
}

// Drops the listeners only; the interactable condition and the recorded state stay.
void Button::ResetAllListeners() {
    _ButtonClickEvent = {};
    _PointerDownEvent = {};
    _PointerUpEvent = {};
    _PointerEnterEvent = {};
    _PointerExitEvent = {};
    _SelectEvent = {};
    _DeselectEvent = {};
    _ButtonStateChangedEvent = {};
}

// Each notification lets the base update its flags and state first, so a state change it causes is
// reported before the notification's own event.

void Button::OnPointerDown(Engine::PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    SafeListenerExtensions::SafeInvoke(_PointerDownEvent);
}

void Button::OnPointerUp(Engine::PointerEventData& eventData) {
    Selectable::OnPointerUp(eventData);
    SafeListenerExtensions::SafeInvoke(_PointerUpEvent);
}

void Button::OnPointerEnter(Engine::PointerEventData& eventData) {
    Selectable::OnPointerEnter(eventData);
    SafeListenerExtensions::SafeInvoke(_PointerEnterEvent);
}

void Button::OnPointerExit(Engine::PointerEventData& eventData) {
    Selectable::OnPointerExit(eventData);
    SafeListenerExtensions::SafeInvoke(_PointerExitEvent);
}

void Button::OnSelect(Engine::BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    SafeListenerExtensions::SafeInvoke(_SelectEvent);
}

void Button::OnDeselect(Engine::BaseEventData& eventData) {
    Selectable::OnDeselect(eventData);
    SafeListenerExtensions::SafeInvoke(_DeselectEvent);
}

void Button::OnPointerClick(Engine::PointerEventData& eventData) {
    // Only the click tests the button; the down and up events above are raised for any pointer
    // button.
    if (eventData.button != Engine::PointerButton::Left) return;
    Press();
}

void Button::OnSubmit(Engine::BaseEventData&) {
    Press();
    // Asked again because a listener run by Press may have switched the button off, and then the
    // Pressed look must not cover its state.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    DoStateTransition(Engine::SelectionState::Pressed, false);
    StartRoutine(OnFinishSubmit());
}

Engine::Routine Button::OnFinishSubmit() {
    const float fadeTime = Colors().fadeDuration;
    float elapsed = 0.0f;
    while (elapsed < fadeTime) {
        // Counts real time, so the flash also ends while the game's time scale is 0.
        elapsed += Engine::Time::UnscaledDeltaTime();
        co_await Engine::WaitFrame{};
    }
    // Asks for the state as it is now, since it may have changed during the wait.
    DoStateTransition(CurrentSelectionState(), false);
}

void Button::Start() {
    Selectable::Start();
    // Records the starting state without raising the event.
    _currentState = CurrentSelectionState();
}

void Button::DoStateTransition(Engine::SelectionState state, bool instant) {
    Selectable::DoStateTransition(state, instant);
    // A repeated state still reaches the base, but is not reported.
    if (state == _currentState) return;
    // Stored before the event, so a transition started by a listener is compared with the new
    // state.
    _currentState = state;
    // The cast relies on State numbering its values as SelectionState does.
    SafeListenerExtensions::SafeInvoke(_ButtonStateChangedEvent, static_cast<State>(state));
}

}  // namespace Zorv::Tovak::View
