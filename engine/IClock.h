// Where the host's frames get their time: the real clock paces frames, the manual clock steps exact
// deltas for tests. The host asks once per frame.
#pragma once

#include <functional>

namespace Engine {

class IClock {
public:
    virtual ~IClock() = default;
    // Waits as the clock requires and returns the real seconds of the frame about to begin.
    virtual float NextFrameDelta() = 0;
    // The host hands over how to run one frame (the manual clock's Step uses it).
    virtual void Attach(std::function<void()> runFrame) { (void)runFrame; }
};

}  // namespace Engine
