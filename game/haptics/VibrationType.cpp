/*
 * Builds the seven shared presets from three durations and three strengths, each pattern paired
 * index by index with its strengths. They are objects with static storage that hold vectors, so
 * they are filled during program start-up.
 */
#include "game/haptics/VibrationType.h"

#include <utility>

#include "runtime/TypeBuilder.h"
#include "runtime/TypeOf.h"

namespace Zorv::TremorLoom {

RT_DEFINE_TYPE(VibrationType, "Zorv.TremorLoom.VibrationType", "TremorLoom") {}

// The total is taken as given and not summed from the pattern, so whoever changes a pattern must
// change it too.
VibrationType::VibrationType(std::vector<std::int64_t> pattern, std::vector<std::int32_t> amplitude,
                             float additionRate, float totalDuration)
    : Pattern(std::move(pattern)),
      Amplitude(std::move(amplitude)),
      AdditionRate(additionRate),
      TotalDuration(totalDuration) {}

std::string VibrationType::ToString() const { return System::TypeOf<VibrationType>().FullName(); }

// Strengths between segments are 0: the still gaps.
const VibrationType VibrationType::LightImpact({0, LightDuration}, {0, LightAmplitude}, 0.06f, 0.02f);
const VibrationType VibrationType::MediumImpact({0, MediumDuration}, {0, MediumAmplitude}, 0.1f, 0.04f);
const VibrationType VibrationType::HeavyImpact({0, HeavyDuration}, {0, HeavyAmplitude}, 1.0f, 0.08f);
// Same pattern as MediumImpact, but a repeat is added at full weight: 40 ms grows towards 80
// instead of to 44.
const VibrationType VibrationType::Selection({0, MediumDuration}, {0, MediumAmplitude}, 1.0f, 0.04f);
// The 20 ms in the middle has strength 0, so this is a light pulse, a gap and a heavy pulse: 20 +
// 20 + 80 = 120 ms.
const VibrationType VibrationType::Success({0, LightDuration, LightDuration, HeavyDuration},
                                           {0, LightAmplitude, 0, HeavyAmplitude}, 1.0f, 0.12f);
const VibrationType VibrationType::Warning({0, HeavyDuration, LightDuration, MediumDuration},
                                           {0, HeavyAmplitude, 0, MediumAmplitude}, 1.0f, 0.14f);
const VibrationType VibrationType::Failure({0, MediumDuration, LightDuration, MediumDuration, LightDuration,
                                            HeavyDuration, LightDuration, LightDuration},
                                           {0, MediumAmplitude, 0, MediumAmplitude, 0, HeavyAmplitude, 0,
                                            LightAmplitude},
                                           1.0f, 0.24f);

}  // namespace Zorv::TremorLoom
