// One line of an input script after parsing: when it is due, what it does and its arguments.
#pragma once

#include <string>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace Engine {

enum class ScriptVerb {
    Down,
    Move,
    Up,
    Tap,
    Drag,
    Key,
    KeyDown,
    KeyUp,
    Text,
    Wheel,
    Background,
    Foreground,
    Shot,
    Quit
};

// A point as written: image pixels (top-left origin, y down) or the object path to look up when the line
// runs.
struct ScriptPoint {
    Vector2 image;
    std::string path;

    bool IsPath() const { return !path.empty(); }
};

struct ScriptAction {
    // Seconds of the frame clock, absolute (relative times are resolved by the parser).
    double time = 0.0;
    // 1-based line in the script, for messages.
    int line = 0;
    ScriptVerb verb = ScriptVerb::Quit;
    // One for down, move and tap; two or more for drag.
    std::vector<ScriptPoint> points;
    PointerButton button = PointerButton::Left;
    double duration = 0.0;
    KeyCode key = KeyCode::None;
    // The typed text, or the shot's name.
    std::string text;
    float wheel = 0.0f;
};

}  // namespace Engine
