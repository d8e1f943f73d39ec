/*
 * Replays a parsed script as input events, one RunFrame call per frame of fixed length. A frame
 * first releases the keys pressed by `key` in the frame before, then moves the running tap or drag
 * on, then executes the lines that are due, stopping at the first that must wait. Events leave
 * through the emit callback; screenshots, path lookup and quitting go through callbacks of their
 * own. The run ends by a `quit` line, by itself a second after the last activity, or with a
 * failure text when an object path finds nothing.
 */
#include "engine/input/ScriptPlayer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "runtime/Exception.h"

namespace Engine {
namespace {

// Frame times are products of the step; a line due at 0.5 s must not slip a frame over 0.49999999.
constexpr double kDueTolerance = 1.0e-6;

bool IsPointerVerb(ScriptVerb verb) {
    return verb == ScriptVerb::Down || verb == ScriptVerb::Move || verb == ScriptVerb::Up ||
           verb == ScriptVerb::Tap || verb == ScriptVerb::Drag;
}

// Frame times are multiples of a step that is rarely exact in binary (3 x 0.1 is 0.30000000000000004):
// milliseconds, without trailing zeros, read as the script wrote them.
std::string FormatSeconds(double seconds) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 3);
    std::string text(buffer, result.ptr);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    // The loop stops at the point, so 3.000 has become "3." here and 0.500 is already "0.5".
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

// emit and screenHeight are called without a check later, so they are required here. The other
// callbacks are tested where they are used and may be left empty.
ScriptPlayer::ScriptPlayer(InputScript script, double frameStep, Callbacks callbacks)
    : _script(std::move(script)), _step(frameStep), _callbacks(std::move(callbacks)) {
    if (!std::isfinite(frameStep) || frameStep <= 0.0) {
        throw System::ArgumentException("The frame step must be a positive number of seconds.", "frameStep");
    }
    if (!_callbacks.emit) throw System::ArgumentNullException("callbacks.emit");
    if (!_callbacks.screenHeight) throw System::ArgumentNullException("callbacks.screenHeight");
}

bool ScriptPlayer::IsDue(const ScriptAction& action) const { return action.time <= _now + kDueTolerance; }

// The pointer runs one gesture at a time, and a key with its up still to come cannot be pressed again;
// a line that needs either waits, and the lines after it keep their order behind it.
// `quit` waits for both, so that a tap or key just before it is released and seen whole.
bool ScriptPlayer::Blocked(const ScriptAction& action) const {
    if (action.verb == ScriptVerb::Quit) return _gesture != Gesture::None || !_pendingKeyUps.empty();
    if (IsPointerVerb(action.verb) && _gesture != Gesture::None) return true;
    if (action.verb == ScriptVerb::Key || action.verb == ScriptVerb::KeyDown) {
        return std::find(_pendingKeyUps.begin(), _pendingKeyUps.end(), action.key) != _pendingKeyUps.end();
    }
    return false;
}

void ScriptPlayer::RunFrame() {
    if (_finished) return;
    ++_frame;
    // Multiplied rather than added up, so rounding errors do not build up over a long run. The
    // frame is counted first, so the first one is at one step, not at 0.
    _now = _frame * _step;

    // Released before new lines run, so the same key can be pressed again in this very frame.
    for (const KeyCode key : _pendingKeyUps) _callbacks.emit(InputEvent::KeyUp(key));
    _pendingKeyUps.clear();
    // Must come before the lines: a gesture that ends now frees the pointer for a line due in this
    // frame.
    ContinueGesture();

    const std::vector<ScriptAction>& actions = _script.Actions();
    while (_next < actions.size() && IsDue(actions[_next]) && !Blocked(actions[_next])) {
        // With a step of 0.1, a line due at 1.0 but run at 1.2 counts as late below, since 1.0 is
        // not after 1.1.
        const ScriptAction& action = actions[_next++];
        // A line held back past its own frame moves the end of the run with it.
        if (action.time + kDueTolerance <= _now - _step) _busyUntil = _now;
        if (!Execute(action)) return;
    }

    // A drag of 1 s on a last line at 2 s ends at 3 s, so the run finishes at 4 s.
    if (_next == actions.size() && _gesture == Gesture::None) {
        const double lastLine = actions.empty() ? 0.0 : actions.back().time;
        if (_now + kDueTolerance >= std::max(lastLine, _busyUntil) + 1.0) Finish();
    }
}

// A tap is released one frame after its press. A drag moves once per frame by the time elapsed,
// whatever the number of points.
void ScriptPlayer::ContinueGesture() {
    if (_gesture == Gesture::Tap) {
        _gesture = Gesture::None;
        _busyUntil = _now;
        PointerUp();
        return;
    }
    if (_gesture != Gesture::Drag) return;
    const double elapsed = _now - _dragStart;
    if (elapsed + kDueTolerance >= _dragDuration) {
        // The last frame goes to the exact end point before releasing, as interpolation would
        // seldom land on it.
        PointerMove(_dragPoints.back());
        PointerUp();
        _gesture = Gesture::None;
        _busyUntil = _now;
        return;
    }
    // Speed is even over the whole path, not per segment. With cumulative lengths 0, 30, 40 and
    // 90% of the time gone, travelled is 36: segment 2, 6/10 along it.
    const float travelled = static_cast<float>(elapsed / _dragDuration) * _dragLengths.back();
    std::size_t segment = 1;
    while (segment + 1 < _dragPoints.size() && _dragLengths[segment] < travelled) ++segment;
    const float segmentLength = _dragLengths[segment] - _dragLengths[segment - 1];
    // Two equal points in a row make a segment of length 0; taking its end avoids a division by
    // zero.
    const float along = segmentLength > 0.0f ? (travelled - _dragLengths[segment - 1]) / segmentLength : 1.0f;
    PointerMove(Vector2::Lerp(_dragPoints[segment - 1], _dragPoints[segment], along));
}

// Gives the position in screen space with y up: on a screen 600 high, image y 20 becomes 580. A
// path that finds nothing, or has no resolver to ask, ends the run and records the reason. The
// quit callback is not called in that case.
std::optional<Vector2> ScriptPlayer::Resolve(const ScriptAction& action, const ScriptPoint& point) {
    if (!point.IsPath()) return Vector2{point.image.x, _callbacks.screenHeight() - point.image.y};
    std::optional<Vector2> resolved;
    if (_callbacks.resolvePath) resolved = _callbacks.resolvePath(point.path);
    if (!resolved) {
        _failure = _script.FileName() + ":" + std::to_string(action.line) + ": @" + point.path +
                   " matches no active object at " + FormatSeconds(_now) + " s";
        _finished = true;
    }
    return resolved;
}

// Returns false when the run is over, which stops RunFrame at once. Indexing into points relies on
// the parser having supplied as many as the verb needs.
bool ScriptPlayer::Execute(const ScriptAction& action) {
    switch (action.verb) {
        case ScriptVerb::Down: {
            const auto position = Resolve(action, action.points[0]);
            if (!position) return false;
            PointerDown(*position, action.button);
            break;
        }
        case ScriptVerb::Move: {
            const auto position = Resolve(action, action.points[0]);
            if (!position) return false;
            PointerMove(*position);
            break;
        }
        case ScriptVerb::Up:
            PointerUp();
            break;
        case ScriptVerb::Tap: {
            const auto position = Resolve(action, action.points[0]);
            if (!position) return false;
            PointerDown(*position, PointerButton::Left);
            // Just the press happens now; ContinueGesture sends the release in the next frame.
            _gesture = Gesture::Tap;
            break;
        }
        case ScriptVerb::Drag: {
            _dragPoints.clear();
            // _dragLengths[i] is the distance from the start to point i along the path, so it
            // begins with 0 and stays the same size as _dragPoints.
            _dragLengths.assign(1, 0.0f);
            // Every point is resolved before the press, so a missing object cannot leave the
            // pointer down. Positions are fixed from here on, even if an object moves during the
            // drag.
            for (const ScriptPoint& point : action.points) {
                const auto position = Resolve(action, point);
                if (!position) return false;
                if (!_dragPoints.empty()) {
                    _dragLengths.push_back(_dragLengths.back() +
                                           Vector2::Distance(_dragPoints.back(), *position));
                }
                _dragPoints.push_back(*position);
            }
            // Counted from the frame it really starts in, not from the line's time, so a delayed
            // drag keeps its full duration.
            _dragStart = _now;
            _dragDuration = action.duration;
            PointerDown(_dragPoints.front(), PointerButton::Left);
            _gesture = Gesture::Drag;
            break;
        }
        case ScriptVerb::Key:
            _callbacks.emit(InputEvent::KeyDown(action.key));
            // The release goes out at the start of the next frame, so the key is held for one
            // frame.
            _pendingKeyUps.push_back(action.key);
            break;
        case ScriptVerb::KeyDown:
            _callbacks.emit(InputEvent::KeyDown(action.key));
            break;
        case ScriptVerb::KeyUp:
            _callbacks.emit(InputEvent::KeyUp(action.key));
            break;
        case ScriptVerb::Text:
            _callbacks.emit(InputEvent::Text(action.text));
            break;
        case ScriptVerb::Wheel:
            _callbacks.emit(InputEvent::Wheel(action.wheel));
            break;
        case ScriptVerb::Background:
            _callbacks.emit(InputEvent::Background());
            break;
        case ScriptVerb::Foreground:
            _callbacks.emit(InputEvent::Foreground());
            break;
        case ScriptVerb::Shot:
            if (_callbacks.shot) _callbacks.shot(action.text);
            break;
        case ScriptVerb::Quit:
            Finish();
            return false;
    }
    return true;
}

// The left button is a touch (finger 0), as on the phone; right and middle press the mouse.
void ScriptPlayer::PointerDown(Vector2 position, PointerButton button) {
    // Remembered because the later move and release must use the same kind of event as the press.
    _button = button;
    _pointerPosition = position;
    _callbacks.emit(button == PointerButton::Left ? InputEvent::TouchDown(0, position)
                                                  : InputEvent::MouseDown(button, position));
}

void ScriptPlayer::PointerMove(Vector2 position) {
    // Kept for PointerUp, since an `up` line has no point of its own.
    _pointerPosition = position;
    _callbacks.emit(_button == PointerButton::Left ? InputEvent::TouchMove(0, position)
                                                   : InputEvent::MouseMove(position));
}

void ScriptPlayer::PointerUp() {
    _callbacks.emit(_button == PointerButton::Left ? InputEvent::TouchUp(0, _pointerPosition)
                                                   : InputEvent::MouseUp(_button, _pointerPosition));
}

void ScriptPlayer::Finish() {
    if (_finished) return;
    // Set before the callback, so quit is called at most once even if it leads back here.
    _finished = true;
    if (_callbacks.quit) _callbacks.quit();
}

}  // namespace Engine
