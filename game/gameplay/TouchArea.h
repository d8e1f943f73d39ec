// The touch surface of one board cell: a pointer entering it runs `enterAction`. It also takes the
// press, doing nothing with it, so the area counts as a pointer target of its own.
#pragma once

#include "engine/Behaviour.h"
#include "engine/ui/EventHandlers.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"

class TouchArea : public Engine::Behaviour,
                  public Engine::IPointerEnterHandler,
                  public Engine::IPointerDownHandler {
public:
    RT_CLASS(TouchArea);

    TouchArea() = default;

    System::Chain<System::Action<>> enterAction;

    void OnPointerEnter(Engine::PointerEventData& eventData) override;
    void OnPointerDown(Engine::PointerEventData& eventData) override;
};
