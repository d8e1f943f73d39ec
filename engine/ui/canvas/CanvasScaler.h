// Sets how many screen pixels a canvas unit takes: a constant factor, or one derived from the screen's size
// against a reference resolution, so layouts made for one screen keep their proportions on another.
#pragma once

#include "engine/Behaviour.h"
#include "engine/math/Vector2.h"

namespace Engine {

class CanvasScaler : public Behaviour {
public:
    RT_CLASS(CanvasScaler);

    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    CanvasScaler() = default;

    ScaleMode UiScaleMode() const { return _scaleMode; }
    void SetUiScaleMode(ScaleMode mode) { _scaleMode = mode; }

    // Used in constant pixel size. ArgumentException unless positive and finite.
    float ScaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float factor);

    // ArgumentException unless both sides are positive and finite; the value is then unchanged.
    Vector2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vector2 resolution);

    ScreenMatchMode ScreenMatch() const { return _matchMode; }
    void SetScreenMatch(ScreenMatchMode mode) { _matchMode = mode; }

    // 0 follows the width, 1 the height, between them a blend in log scale. Clamped to [0, 1];
    // ArgumentException for NaN.
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match);

    // Screen pixels per canvas unit for a screen of this size. A screen without area gives 1, so a
    // canvas never gets a zero or non-finite scale.
    float ScaleFactorFor(Vector2 screenSize) const;

private:
    ScaleMode _scaleMode = ScaleMode::ConstantPixelSize;
    float _scaleFactor = 1.0f;
    Vector2 _referenceResolution{800.0f, 600.0f};
    ScreenMatchMode _matchMode = ScreenMatchMode::MatchWidthOrHeight;
    float _match = 0.0f;
};

}  // namespace Engine
