// The layout phase: runs the layout elements and controllers of every active canvas tree, horizontal
// then vertical, each axis children's inputs first (bottom-up) and then the sets (top-down, an object's
// self controllers before its groups). A pass that changed any rect is repeated, at most 8 passes; a
// layout that still changes then stops with one console warning until it settles again.
//
// A layout that settled (a run whose first pass changed nothing) is not run again until one of its inputs
// may have changed. What changes an input says so through NoteInputChange: rect fields, the hierarchy
// (parents, sibling order, activation, creation and destruction, enabling), the settings of the engine's
// groups, fitters and layout elements. What cannot say so is looked at when the phase starts: the screen
// size, each canvas's scale factor, and the sizes of the texts a group or fitter reads. While any active
// canvas tree holds a layout component of another type (game code's own element or controller), whose
// inputs are unknown, the phase runs every time.
#pragma once

#include <cstdint>

namespace Engine {

class LayoutRebuilder {
public:
    LayoutRebuilder() = delete;

    static constexpr int kMaxPasses = 8;

    // Called by the frame's layout phase and by Canvas::ForceUpdateCanvases. A call made while a pass
    // runs (a controller forcing an update) does nothing: the running passes finish the work.
    static void Run();
    // Lays everything out as Run does, whether or not anything changed (a check that skipping is right).
    static void RunFull();
    static bool IsRunning() { return _running; }
    // Passes run by the last Run: 0 when it found nothing changed since the layout settled.
    static int LastPassCount() { return _stats.passes; }

    // What the last Run did (tests and diagnostics).
    struct Stats {
        int passes = 0;
        // Calls of the elements' CalculateLayoutInput* and of the controllers' SetLayout*.
        int elementCalls = 0;
        int controllerCalls = 0;
    };
    static const Stats& LastRunStats() { return _stats; }

    // A layout input changed (see above). Cheap: setters call it on every real change.
    static void NoteInputChange() { ++_inputVersion; }
    // Changes whenever an input may have changed, the watched ones looked at now (the frame's rect size
    // sweep uses it to skip a frame in which no size can have changed).
    static std::uint64_t InputGeneration();

    // Forgets the warning state and what the last run saw (World::Reset).
    static void Reset();

private:
    static void RunPasses(bool always);
    static void Refresh();

    static inline bool _running = false;
    static inline bool _warned = false;
    static Stats _stats;
    static inline std::uint64_t _inputVersion = 1;
};

}  // namespace Engine
