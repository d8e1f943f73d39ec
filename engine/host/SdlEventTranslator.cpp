/*
 * Turns one SDL event at a time into zero or more host events appended to the caller's vector.
 * Window events go through helpers that compare against remembered focus and minimised flags, so a
 * repeated event adds nothing. Pointer events are converted to drawable pixels with the scale and
 * size stored by the last geometry call, so that call has to come before any positions that
 * matter. Finger ids are kept between calls in a small slot table, from landing to lifting. Key
 * codes go through a stateless mapping, and an event with no engine meaning leaves the vector as
 * it was.
 */
#include "engine/host/SdlEventTranslator.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace Engine {
namespace {

// The input member stays default-made, since a notice is told apart by its kind alone; value
// matters for focus and pause.
HostEvent Notice(HostEvent::Kind kind, bool value = false) {
    HostEvent event;
    event.kind = kind;
    event.value = value;
    return event;
}

// The kind is not set here: HostEvent starts as Kind::Input, and this helper relies on that
// default.
HostEvent Input(InputEvent input) {
    HostEvent event;
    event.input = std::move(input);
    return event;
}

// A button without an engine counterpart gives nullopt, and Translate then drops its press and its
// release alike, so no half of a click gets through.
std::optional<PointerButton> ButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return PointerButton::Left;
        case SDL_BUTTON_RIGHT:
            return PointerButton::Right;
        case SDL_BUTTON_MIDDLE:
            return PointerButton::Middle;
        default:
            return std::nullopt;
    }
}

// Pointer coordinates come from outside; a NaN or a value past the float-to-pixel range never reaches
// the engine's geometry.
float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

void SdlEventTranslator::SetWindowGeometry(int windowWidth, int windowHeight, int drawableWidth,
                                           int drawableHeight) {
    // The lower bound of one keeps the two divisions below defined when a size is reported as
    // zero.
    const float window[2] = {static_cast<float>(std::max(1, windowWidth)),
                             static_cast<float>(std::max(1, windowHeight))};
    _drawableWidth = static_cast<float>(std::max(1, drawableWidth));
    _drawableHeight = static_cast<float>(std::max(1, drawableHeight));
    // Pixels per window point: a 540 point wide window with a 1080 pixel drawable gives 2. Each
    // axis has its own factor.
    _scaleX = _drawableWidth / window[0];
    _scaleY = _drawableHeight / window[1];
}

// Scaling comes before the flip because the height subtracted from is in pixels. With a scale of 2
// and a drawable height of 1920, point (10, 20) becomes (20, 1920 - 40) = (20, 1880). A coordinate
// that is not finite counts as 0, the left or top edge.
Vector2 SdlEventTranslator::PointFromWindow(float x, float y) const {
    return Vector2{Finite(x) * _scaleX, _drawableHeight - Finite(y) * _scaleY};
}

// SDL gives finger positions as fractions of the window, so they are multiplied by the drawable
// size and need no point scale. On a 100x200 drawable, (0.5, 0.25) becomes (50, 0.75 * 200) = (50,
// 150). Fractions outside 0 to 1 are not clamped.
Vector2 SdlEventTranslator::PointFromNormalised(float x, float y) const {
    return Vector2{Finite(x) * _drawableWidth, (1.0f - Finite(y)) * _drawableHeight};
}

// The only place that changes _focused, so the flag and the reported notices cannot drift apart.
void SdlEventTranslator::SetFocus(bool focused, std::vector<HostEvent>& out) {
    if (_focused == focused) return;
    _focused = focused;
    out.push_back(Notice(HostEvent::Kind::Focus, focused));
}

void SdlEventTranslator::Minimise(std::vector<HostEvent>& out) {
    if (_minimised) return;
    // Focus has to go before pause. If a focus loss was already reported, this adds nothing and
    // only the pause follows.
    SetFocus(false, out);
    _minimised = true;
    out.push_back(Notice(HostEvent::Kind::Pause, true));
}

void SdlEventTranslator::Restore(std::vector<HostEvent>& out) {
    // SDL also sends a restore when a window leaves the maximised state, and such a restore must
    // not produce an unpause without a pause before it.
    if (!_minimised) return;
    _minimised = false;
    out.push_back(Notice(HostEvent::Kind::Pause, false));
    // Focus is reported as regained without waiting for SDL's own event; if that event follows,
    // SetFocus finds no change and stays silent.
    SetFocus(true, out);
}

int SdlEventTranslator::FingerSlot(std::int64_t sdlFinger, bool assign) {
    // The whole table is searched for the id before a free slot is looked for. With one merged
    // loop, a finger held in slot 1 would be given slot 0 as soon as that one became free.
    for (int slot = 0; slot < kMaxFingers; ++slot) {
        if (_fingers[slot] == sdlFinger) return slot;
    }
    if (!assign) return -1;
    for (int slot = 0; slot < kMaxFingers; ++slot) {
        if (!_fingers[slot]) {
            _fingers[slot] = sdlFinger;
            return slot;
        }
    }
    // With all slots taken the new finger is not stored, so its later motion and lift find no slot
    // either and the whole touch is ignored.
    return -1;
}

void SdlEventTranslator::Translate(const SDL_Event& event, std::vector<HostEvent>& out) {
    switch (event.type) {
        case SDL_QUIT:
            // Closing the last window makes SDL send both a close event and SDL_QUIT. The flag is
            // shared by both cases and never cleared, so one quit at most is reported.
            if (!_quit) out.push_back(Notice(HostEvent::Kind::Quit));
            _quit = true;
            return;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    Minimise(out);
                    return;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    Restore(out);
                    return;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // While minimised, focus events are ignored: the loss was reported by
                    // Minimise, and a gain let through here would put focus(true) ahead of
                    // pause(false).
                    if (!_minimised) SetFocus(false, out);
                    return;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (!_minimised) SetFocus(true, out);
                    return;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The notice carries no size, and the stored geometry stays as it was until
                    // SetWindowGeometry is called again.
                    out.push_back(Notice(HostEvent::Kind::Resize));
                    return;
                case SDL_WINDOWEVENT_CLOSE:
                    if (!_quit) out.push_back(Notice(HostEvent::Kind::Quit));
                    _quit = true;
                    return;
                default:
                    return;
            }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            out.push_back(Input(InputEvent::MouseMove(
                PointFromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)))));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return;
            const auto button = ButtonFromSdl(event.button.button);
            if (!button) return;
            const Vector2 position =
                PointFromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            out.push_back(Input(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(*button, position)
                                                                  : InputEvent::MouseUp(*button, position)));
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
            // The precise value keeps fractions of a notch; the whole-notch count is used when the
            // precise one is zero or not finite.
            float notches = Finite(event.wheel.preciseY);
            if (notches == 0.0f) notches = static_cast<float>(event.wheel.y);
            // A flipped direction means SDL's values have the opposite sign, so 2 becomes -2 here.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            // A purely sideways scroll has no vertical amount and ends here without an event.
            if (notches != 0.0f) out.push_back(Input(InputEvent::Wheel(notches)));
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only a landing may take a slot. Motion or lifting of an unknown finger gets -1 and
            // is dropped, so a touch never starts in the middle.
            const int slot = FingerSlot(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            if (slot < 0) return;
            const Vector2 position = PointFromNormalised(event.tfinger.x, event.tfinger.y);
            if (event.type == SDL_FINGERDOWN) {
                out.push_back(Input(InputEvent::TouchDown(slot, position)));
            } else if (event.type == SDL_FINGERMOTION) {
                out.push_back(Input(InputEvent::TouchMove(slot, position)));
            } else {
                // Frees the slot for the next landing; the event below still carries the number,
                // which is held in the local variable.
                _fingers[slot].reset();
                out.push_back(Input(InputEvent::TouchUp(slot, position)));
            }
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Held keys repeat as further downs; the engine sees one press until the release.
            if (event.key.repeat != 0) return;
            const auto key = KeyFromSdl(event.key.keysym.sym);
            if (!key) return;
            out.push_back(
                Input(event.type == SDL_KEYDOWN ? InputEvent::KeyDown(*key) : InputEvent::KeyUp(*key)));
            return;
        }
        case SDL_TEXTINPUT: {
            // SDL fills a fixed buffer; read it only up to its end even without a terminator.
            const char* text = event.text.text;
            const std::size_t length = ::strnlen(text, sizeof event.text.text);
            if (length > 0) out.push_back(Input(InputEvent::Text(std::string(text, length))));
            return;
        }
        default:
            return;
    }
}

// The three ranges are mapped by offset, which needs KeyCode to list its letters, digits and
// function keys without gaps and in SDL's order. SDLK_c, for instance, is 2 past SDLK_a and gives
// KeyCode::A + 2. Reordering those enumerators would silently remap keys.
std::optional<KeyCode> SdlEventTranslator::KeyFromSdl(std::int32_t sdlKeycode) {
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sdlKeycode - SDLK_a));
    }
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sdlKeycode - SDLK_0));
    }
    // SDL numbers F1 to F12 in sequence but places F13 and later elsewhere, so the range ends at
    // F12 and the later ones fall through to nullopt.
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sdlKeycode - SDLK_F1));
    }
    // These codes follow no common order, so each is paired by hand. Keypad keys and left and
    // right modifiers keep codes of their own: the keypad's Enter is not Return.
    switch (sdlKeycode) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_KP_0:
            return KeyCode::Keypad0;
        case SDLK_KP_1:
            return KeyCode::Keypad1;
        case SDLK_KP_2:
            return KeyCode::Keypad2;
        case SDLK_KP_3:
            return KeyCode::Keypad3;
        case SDLK_KP_4:
            return KeyCode::Keypad4;
        case SDLK_KP_5:
            return KeyCode::Keypad5;
        case SDLK_KP_6:
            return KeyCode::Keypad6;
        case SDLK_KP_7:
            return KeyCode::Keypad7;
        case SDLK_KP_8:
            return KeyCode::Keypad8;
        case SDLK_KP_9:
            return KeyCode::Keypad9;
        case SDLK_KP_PERIOD:
            return KeyCode::KeypadPeriod;
        case SDLK_KP_DIVIDE:
            return KeyCode::KeypadDivide;
        case SDLK_KP_MULTIPLY:
            return KeyCode::KeypadMultiply;
        case SDLK_KP_MINUS:
            return KeyCode::KeypadMinus;
        case SDLK_KP_PLUS:
            return KeyCode::KeypadPlus;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_KP_EQUALS:
            return KeyCode::KeypadEquals;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_SLASH:
            return KeyCode::Slash;
        case SDLK_BACKSLASH:
            return KeyCode::Backslash;
        case SDLK_SEMICOLON:
            return KeyCode::Semicolon;
        case SDLK_QUOTE:
            return KeyCode::Quote;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        case SDLK_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDLK_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LGUI:
            return KeyCode::LeftCommand;
        case SDLK_RGUI:
            return KeyCode::RightCommand;
        case SDLK_CAPSLOCK:
            return KeyCode::CapsLock;
        case SDLK_MENU:
            return KeyCode::Menu;
        default:
            return std::nullopt;
    }
}

}  // namespace Engine
