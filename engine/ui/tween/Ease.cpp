/*
 * Maps a tween's linear progress to an eased one with one closed formula per shape. The two ends
 * are answered before the switch, so the formulas only see values strictly between 0 and 1. They
 * work in double and the result is narrowed to float once, at the return.
 */
#include "engine/ui/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace Engine {

float EaseValue(Ease ease, float progress) {
    // Written as a negated test so that NaN, which fails every comparison, returns 0 as well.
    if (!(progress > 0.0f)) return 0.0f;
    if (progress >= 1.0f) return 1.0f;
    const double t = progress;
    const double pi = std::numbers::pi;
    double value = t;
    switch (ease) {
        case Ease::Linear:
            value = t;
            break;
        case Ease::InQuad:
            value = t * t;
            break;
        case Ease::OutQuad:
            value = t * (2.0 - t);
            break;
        case Ease::InOutQuad:
            value = t < 0.5 ? 2.0 * t * t : 1.0 - 2.0 * (1.0 - t) * (1.0 - t);
            break;
        case Ease::InCubic:
            value = t * t * t;
            break;
        case Ease::OutCubic:
            value = 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t);
            break;
        case Ease::InOutCubic:
            value = t < 0.5 ? 4.0 * t * t * t : 1.0 - 4.0 * (1.0 - t) * (1.0 - t) * (1.0 - t);
            break;
        case Ease::InSine:
            value = 1.0 - std::cos(t * pi / 2.0);
            break;
        case Ease::OutSine:
            value = std::sin(t * pi / 2.0);
            break;
        case Ease::InOutSine:
            value = (1.0 - std::cos(pi * t)) / 2.0;
            break;
        case Ease::OutBack: {
            constexpr double overshoot = 1.70158;
            const double u = t - 1.0;
            // At t = 0.5, u is -0.5 and the result is about 1.088, already past 1.
            value = 1.0 + u * u * ((overshoot + 1.0) * u + overshoot);
            break;
        }
    }
    return static_cast<float>(value);
}

}  // namespace Engine
