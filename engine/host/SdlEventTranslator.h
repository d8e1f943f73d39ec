// Turns SDL's window, mouse, finger, key and text events into the engine's input events and the host's
// window notices. It keeps only what the mapping needs (focus, minimised, finger ids, window geometry)
// and touches no display, so the window host's event handling is tested without one.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"

union SDL_Event;

namespace Engine {

struct HostEvent {
    enum class Kind {
        Input,   // `input` goes to the input queue
        Focus,   // the application's focus notice with `value`
        Pause,   // the application's pause notice with `value`
        Resize,  // the window's size changed: the host reads its drawable size again
        Quit     // the window was closed
    };
    Kind kind = Kind::Input;
    InputEvent input;
    bool value = false;
};

class SdlEventTranslator {
public:
    // The window's size in SDL's coordinates (points) and its drawable in pixels: pointer positions are
    // scaled to pixels and flipped to the engine's bottom-left origin. Sizes below one are taken as one.
    void SetWindowGeometry(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    // Appends what `event` means to `out` (nothing for events the engine does not use). Minimising sends
    // focus(false) then pause(true), restoring pause(false) then focus(true); focus changes alone send
    // focus, each state reported only when it changes. Mouse events SDL makes up from touches are dropped:
    // the fingers arrive as touches of their own.
    void Translate(const SDL_Event& event, std::vector<HostEvent>& out);

    bool Focused() const { return _focused; }
    bool Minimised() const { return _minimised; }

    // The engine's code for an SDL key code, or nullopt for a key the engine does not know.
    static std::optional<KeyCode> KeyFromSdl(std::int32_t sdlKeycode);

private:
    static constexpr int kMaxFingers = 10;

    Vector2 PointFromWindow(float x, float y) const;
    Vector2 PointFromNormalised(float x, float y) const;
    void Minimise(std::vector<HostEvent>& out);
    void Restore(std::vector<HostEvent>& out);
    void SetFocus(bool focused, std::vector<HostEvent>& out);
    // The engine's small finger id for SDL's, assigned on landing; -1 when unknown or all are taken.
    int FingerSlot(std::int64_t sdlFinger, bool assign);

    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _drawableWidth = 1.0f;
    float _drawableHeight = 1.0f;
    bool _focused = true;
    bool _minimised = false;
    bool _quit = false;
    std::optional<std::int64_t> _fingers[kMaxFingers];
};

}  // namespace Engine
