#include "game/gameplay/TouchArea.h"

#include "framework/SafeListenerExtensions.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(TouchArea, "TouchArea", "Game") { type.Base<Engine::Behaviour>(); }

void TouchArea::OnPointerEnter(Engine::PointerEventData&) {
    if (!enterAction.IsEmpty()) Zorv::Tovak::Tools::SafeListenerExtensions::SafeInvoke(enterAction);
}

void TouchArea::OnPointerDown(Engine::PointerEventData& eventData) {
    // A finger enters the area as it lands. The desktop's mouse, which stands in for it, may rest on the
    // area before the press, so its press counts as entering; a second report of the same cell is
    // ignored by the selection.
    if (eventData.pointerId == kLeftMouse) OnPointerEnter(eventData);
}
