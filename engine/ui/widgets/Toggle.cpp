/*
 * Clicks and submits meet in InternalToggle, which tests the gate and then goes through Set, where
 * the value is written. Set stores the value, starts the graphic's fade and raises the event last,
 * so a listener that reads IsOn sees the new value.
 */
#include "engine/ui/widgets/Toggle.h"

#include "engine/ui/canvas/Graphic.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(Toggle, "Engine.Toggle", "Engine") { type.Base<Selectable>(); }

namespace {
constexpr float GraphicFadeSeconds = 0.1f;
}

void Toggle::SetGraphic(Graphic* graphic) {
    _graphic = graphic;
    PlayEffect(true);
}

void Toggle::Set(bool isOn, bool notify) {
    if (isOn == _isOn) return;
    _isOn = isOn;
    PlayEffect(_toggleTransition == ToggleTransition::None);
    if (notify) OnValueChanged().Invoke(_isOn);
}

void Toggle::InternalToggle() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

// Snaps the graphic to the stored value, so enabling the toggle again plays no fade.
void Toggle::OnEnable() {
    Selectable::OnEnable();
    PlayEffect(true);
}

void Toggle::PlayEffect(bool instant) {
    Graphic* graphic = _graphic.Get();
    if (graphic == nullptr) return;
    graphic->CrossFadeAlpha(_isOn ? 1.0f : 0.0f, instant ? 0.0f : GraphicFadeSeconds, true);
}

void Toggle::CopySettingsFrom(const Toggle& source) {
    Selectable::CopySettingsFrom(source);
    _toggleTransition = source._toggleTransition;
    // Runs after the transition is copied, because Set reads it to choose between a fade and a
    // snap.
    SetIsOnWithoutNotify(source._isOn);
}

}  // namespace Engine
