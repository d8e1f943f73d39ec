// The touch surface of one board cell: a pointer entering it runs `enterAction`. It also takes the
// press, so the area counts as a pointer target of its own; a left-mouse press counts as entering.
#pragma once

#include "engine/Behaviour.h"
#include "engine/ui/events/EventHandlers.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"

class TouchArea : public Engine::Behaviour,
                  public Engine::IPointerEnterHandler,
                  public Engine::IPointerDownHandler {
public:
    RT_CLASS(TouchArea);

    TouchArea() = default;

    // The pointer id of the left mouse button.
    static constexpr int kLeftMouse = -1;

    System::Chain<System::Action<>> enterAction;

    void OnPointerEnter(Engine::PointerEventData& eventData) override;
    void OnPointerDown(Engine::PointerEventData& eventData) override;
};
