// What the screen shows behind the canvases: the renderer clears each frame with the main camera's
// background colour (opaque black when there is no camera). Overlay and camera canvases draw alike.
#pragma once

#include "engine/Behaviour.h"
#include "engine/math/Color.h"

namespace Engine {

class Camera : public Behaviour {
public:
    RT_CLASS(Camera);
    Camera() = default;

    // The first camera enabled that is still active and enabled, or null. Valid for the current call.
    static Camera* Main();

    // The clear colour; its alpha is not used (the screen stays opaque).
    Engine::Color BackgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(Engine::Color color) { _backgroundColor = color; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Color _backgroundColor = Engine::Color::Black();
};

}  // namespace Engine
