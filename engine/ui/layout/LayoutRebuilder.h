// The layout phase: runs the layout elements and controllers of every active canvas tree, horizontal
// then vertical, each axis children's inputs first (bottom-up) and then the sets (top-down, an object's
// self controllers before its groups). A pass that changed any rect is repeated, at most 8 passes; a
// layout that still changes then stops with one console warning until it settles again.
#pragma once

namespace Engine {

class LayoutRebuilder {
public:
    LayoutRebuilder() = delete;

    static constexpr int kMaxPasses = 8;

    // Called by the frame's layout phase and by Canvas::ForceUpdateCanvases. A call made while a pass
    // runs (a controller forcing an update) does nothing: the running passes finish the work.
    static void Run();
    static bool IsRunning() { return _running; }
    // Passes run by the last Run (tests and diagnostics).
    static int LastPassCount() { return _lastPassCount; }
    // Forgets the warning state (World::Reset).
    static void Reset();

private:
    static inline bool _running = false;
    static inline bool _warned = false;
    static inline int _lastPassCount = 0;
};

}  // namespace Engine
