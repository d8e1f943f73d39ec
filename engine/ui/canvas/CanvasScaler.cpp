/*
 * Turns a screen size into one scale factor. The setters refuse or clamp bad values before storing
 * them, so ScaleFactorFor divides by the reference resolution without testing it and checks only
 * the screen size its caller passes. Nothing is cached: each call works from the current fields.
 */
#include "engine/ui/canvas/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(CanvasScaler, "Engine.CanvasScaler", "Engine") { type.Base<Behaviour>(); }

namespace {
bool IsPositiveFinite(float value) { return std::isfinite(value) && value > 0.0f; }
}  // namespace

// The check comes before the store, so a refused factor leaves the old one in force.
void CanvasScaler::SetScaleFactor(float factor) {
    if (!IsPositiveFinite(factor)) {
        throw System::ArgumentException("The scale factor must be positive and finite.", "factor");
    }
    _scaleFactor = factor;
}

void CanvasScaler::SetReferenceResolution(Vector2 resolution) {
    if (!IsPositiveFinite(resolution.x) || !IsPositiveFinite(resolution.y)) {
        throw System::ArgumentException("The reference resolution must be positive and finite.",
                                        "resolution");
    }
    _referenceResolution = resolution;
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    // NaN has to be caught before the clamp, whose comparisons with it are false and would let it
    // through.
    if (std::isnan(match)) throw System::ArgumentException("The match must be a number.", "match");
    _match = std::clamp(match, 0.0f, 1.0f);
}

float CanvasScaler::ScaleFactorFor(Vector2 screenSize) const {
    // Returns before the screen is looked at, so a screen without area still gets the set factor
    // in this mode.
    if (_scaleMode == ScaleMode::ConstantPixelSize) return _scaleFactor;
    if (!IsPositiveFinite(screenSize.x) || !IsPositiveFinite(screenSize.y)) return 1.0f;
    // In double so that a pure width or height match gives exactly the quotient, as float.
    const double widthRatio = static_cast<double>(screenSize.x) / _referenceResolution.x;
    const double heightRatio = static_cast<double>(screenSize.y) / _referenceResolution.y;
    double scale = 1.0;
    switch (_matchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blending the logarithms keeps the scale symmetric: halfway between 2x and 0.5x is 1x.
            if (_match == 0.0f) {
                scale = widthRatio;
            } else if (_match == 1.0f) {
                scale = heightRatio;
            } else {
                // With ratios 1 and 4 and a match of 0.25 the logarithms are 0 and 2, the blend
                // 0.5 and the scale about 1.41.
                const double logWidth = std::log2(widthRatio);
                const double logHeight = std::log2(heightRatio);
                scale = std::exp2(logWidth + (logHeight - logWidth) * _match);
            }
            break;
        }
        case ScreenMatchMode::Expand:
            // The smaller ratio lets the whole reference area fit on the screen; the other axis
            // has room to spare.
            scale = std::min(widthRatio, heightRatio);
            break;
        case ScreenMatchMode::Shrink:
            // The larger ratio makes the reference area cover the screen, so part of it may lie
            // outside.
            scale = std::max(widthRatio, heightRatio);
            break;
    }
    // Extreme ratios would not fit a float; such a canvas is drawn unscaled instead.
    if (!(scale >= 1e-30 && scale <= 1e30)) return 1.0f;
    return static_cast<float>(scale);
}

}  // namespace Engine
