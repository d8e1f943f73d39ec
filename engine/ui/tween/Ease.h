// The shapes a tween's progress can follow from 0 to 1. OutQuad is the tweens' default; OutBack
// overshoots past 1 before settling. A tween can follow an AnimationCurve instead (Tween::SetEase).
#pragma once

namespace Engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
};

// The eased progress for `progress` in [0, 1] (values outside are clamped; NaN reads as 0). Every shape
// gives exactly 0 at 0 and 1 at 1.
float EaseValue(Ease ease, float progress);

}  // namespace Engine
