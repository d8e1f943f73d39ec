// Replays a parsed input script on the frame clock: each frame it queues the input events due by then
// (a tap's up a frame after its down, a drag's moves one per frame at constant speed), reports shots, and
// ends at `quit` or 1 s after the last line. The host calls RunFrame before the frame's input is drained.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/InputScript.h"
#include "engine/math/Vector2.h"

namespace Engine {

class ScriptPlayer {
public:
    struct Callbacks {
        // Where the events go (the host passes Input::QueueEvent). Required.
        std::function<void(const InputEvent&)> emit;
        // The screen point (pixels, origin bottom-left) of the first active object whose hierarchy path
        // ends with the given path, or nullopt. Without it every @PATH fails.
        std::function<std::optional<Vector2>(std::string_view path)> resolvePath;
        // The screen's height in pixels, to turn image rows (top-left origin) into screen y. Required.
        std::function<float()> screenHeight;
        // `shot NAME`: the host captures DIR/NAME.png after this frame's rendering.
        std::function<void(const std::string& name)> shot;
        // The run is over (`quit`, or 1 s after the last line): the host quits after this frame.
        std::function<void()> quit;
    };

    // `frameStep`: the seconds of every frame, exactly (1/fps); frame n runs at n x frameStep. A step that
    // is not a positive finite number, or a missing emit or screenHeight: ArgumentException.
    ScriptPlayer(InputScript script, double frameStep, Callbacks callbacks);

    // The script's part of the next frame. Does nothing once finished.
    void RunFrame();

    bool Finished() const { return _finished; }
    // Set when the run stopped on an @PATH that matched nothing: "FILE:LINE: ..." with the path and time.
    const std::optional<std::string>& Failure() const { return _failure; }
    // The time of the last frame run.
    double Now() const { return _now; }
    int FramesRun() const { return _frame; }

private:
    enum class Gesture { None, Tap, Drag };

    bool IsDue(const ScriptAction& action) const;
    bool Blocked(const ScriptAction& action) const;
    // False when the run stopped (quit, or a failed @PATH).
    bool Execute(const ScriptAction& action);
    void ContinueGesture();
    std::optional<Vector2> Resolve(const ScriptAction& action, const ScriptPoint& point);
    void PointerDown(Vector2 position, PointerButton button);
    void PointerMove(Vector2 position);
    void PointerUp();
    void Finish();

    InputScript _script;
    double _step;
    Callbacks _callbacks;
    std::size_t _next = 0;
    int _frame = 0;
    double _now = 0.0;
    bool _finished = false;
    std::optional<std::string> _failure;
    // When the latest gesture ended or a held-back line ran; the run ends 1 s after this or the last
    // line's time, whichever is later.
    double _busyUntil = 0.0;

    PointerButton _button = PointerButton::Left;
    Vector2 _pointerPosition;
    Gesture _gesture = Gesture::None;
    double _dragStart = 0.0;
    double _dragDuration = 0.0;
    std::vector<Vector2> _dragPoints;
    std::vector<float> _dragLengths;  // cumulative, _dragLengths[i] = path length up to point i
    std::vector<KeyCode> _pendingKeyUps;
};

}  // namespace Engine
