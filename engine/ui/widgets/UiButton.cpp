/*
 * Clicks and submits share Press, which holds the active and interactable test and raises the
 * event. A submit has no pointer release to end the Pressed look, so a routine returns the button
 * to its current state after the fade time.
 */
#include "engine/ui/widgets/UiButton.h"

#include "engine/Time.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineAwaiters.h"
#include "engine/routine/WaitFrame.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(UiButton, "Engine.UiButton", "Engine") { type.Base<Selectable>(); }

void UiButton::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    _onClick.Invoke();
}

void UiButton::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    Press();
}

void UiButton::OnSubmit(BaseEventData&) {
    Press();
    // A click listener may have switched the button off.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    DoStateTransition(SelectionState::Pressed, false);
    StartRoutine(OnFinishSubmit());
}

Routine UiButton::OnFinishSubmit() {
    // Read once, so colors changed during the flash don't alter its length.
    const float fadeTime = Colors().fadeDuration;
    float elapsed = 0.0f;
    while (elapsed < fadeTime) {
        // Unscaled time lets the flash end while the time scale is 0.
        elapsed += Time::UnscaledDeltaTime();
        co_await WaitFrame{};
    }
    DoStateTransition(CurrentSelectionState(), false);
}

}  // namespace Engine
