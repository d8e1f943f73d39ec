// A vibration preset: segment durations (ms, starting with a still segment), the strength of each
// segment and the weight with which it adds to an already queued pattern. The seven presets are created
// once and never change; the queue works on copies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/TypeRegistration.h"

namespace Zorv::TremorLoom {

class VibrationType {
    RT_CLASS(VibrationType);

public:
    static constexpr std::int64_t LightDuration = 20;
    static constexpr std::int64_t MediumDuration = 40;
    static constexpr std::int64_t HeavyDuration = 80;
    static constexpr std::int32_t LightAmplitude = 40;
    static constexpr std::int32_t MediumAmplitude = 120;
    static constexpr std::int32_t HeavyAmplitude = 255;

    static const VibrationType LightImpact;
    static const VibrationType MediumImpact;
    static const VibrationType HeavyImpact;
    static const VibrationType Selection;
    static const VibrationType Success;
    static const VibrationType Warning;
    static const VibrationType Failure;

    VibrationType() = default;
    VibrationType(std::vector<std::int64_t> pattern, std::vector<std::int32_t> amplitude, float additionRate,
                  float totalDuration);

    // The default object text: the type's full name, "Zorv.TremorLoom.VibrationType".
    std::string ToString() const;

    std::vector<std::int64_t> Pattern;
    std::vector<std::int32_t> Amplitude;
    float AdditionRate = 0.0f;
    // Seconds.
    float TotalDuration = 0.0f;
};

}  // namespace Zorv::TremorLoom
