// Steps every playing tween once per frame: the host calls Step after the routines and before
// LateUpdate. Tweens made during a frame first advance in the next frame's step; finished and killed
// tweens are released after the step that ended them.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Engine {

class Tween;

class TweenManager {
public:
    TweenManager() = delete;

    // For the tween factories: holds the tween until it ends.
    static void Add(std::shared_ptr<Tween> tween);
    // Advances each tween by the frame's scaled or unscaled delta, in creation order.
    static void Step();
    // Ends every tween without callbacks (host teardown, tests).
    static void Clear();
    // Tweens held: playing, or ended and not yet released.
    static std::size_t Count() { return _tweens.size(); }

private:
    static inline std::vector<std::shared_ptr<Tween>> _tweens;
    static inline bool _stepping = false;
};

}  // namespace Engine
