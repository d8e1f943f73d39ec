#include "game/gameplay/TouchArea.h"

#include "framework/SafeListenerExtensions.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(TouchArea, "TouchArea", "Game") { type.Base<Engine::Behaviour>(); }

void TouchArea::OnPointerEnter(Engine::PointerEventData&) {
    if (!enterAction.IsEmpty()) Zorv::Tovak::Tools::SafeListenerExtensions::SafeInvoke(enterAction);
}

void TouchArea::OnPointerDown(Engine::PointerEventData&) {}
