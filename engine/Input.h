// Input settings the system switches; touch and pointer events come with the event system.
#pragma once

namespace Engine {

class Input {
public:
    Input() = delete;

    // On by default, as on a touch device; the system turns it off so that one finger drives a drag.
    static bool MultiTouchEnabled() { return _multiTouchEnabled; }
    static void SetMultiTouchEnabled(bool enabled) { _multiTouchEnabled = enabled; }

    static void Reset() { _multiTouchEnabled = true; }

private:
    static inline bool _multiTouchEnabled = true;
};

}  // namespace Engine
