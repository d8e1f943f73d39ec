// The base of every screen of the game: a full-screen panel that the PopupController slides in and out
// horizontally, with hooks for each phase and a transparent blocker that swallows touches while it moves.
#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/routine/RoutineHandle.h"

namespace Engine {
class RectTransform;
}

class PopupController;

class Popup : public Engine::Behaviour {
public:
    RT_CLASS(Popup);

    // Canvas units: the horizontal offset at which a popup is off screen.
    static constexpr float OUT_OF_SCREEN_POSITION = 375.0f;

    Popup() = default;

    // The controller calls these in this order over a popup's life; overrides call the base first.
    // Makes the blocker and takes the popup's rect.
    virtual void OnCreate();
    virtual void OnStartedOpening();
    virtual void WhileOpening(float progress);
    virtual void OnCompletedOpening();
    virtual void OnStartedClosing();
    virtual void WhileClosing(float progress);
    virtual void OnCompletedClosing();

    // 1 or -1: the side of the current slide.
    void SetAnimDirection(int direction) { _animDirection = direction; }
    int AnimDirection() const { return _animDirection; }
    // The child "Blocker", null before OnCreate.
    const Engine::Ref<Engine::GameObject>& InputBlocker() const { return _inputBlocker; }

protected:
    // The popup's own rect, taken on first use when OnCreate has not run.
    Engine::RectTransform& PopupRect();
    void SetX(float x);

private:
    friend class PopupController;

    Engine::Ref<Engine::GameObject> _inputBlocker;
    Engine::Ref<Engine::RectTransform> _rectTransform;
    int _animDirection = 1;
    // The slide the controller runs on this popup; a new slide stops it first.
    Engine::RoutineHandle _slide;
};
