/*
 * Appends the name of each preset it is given to one static list while a flag is on, finding the
 * name by the preset's address.
 */
#include "game/haptics/VibrationRecorder.h"

#include <utility>

#include "game/haptics/VibrationType.h"

namespace Zorv::TremorLoom {

void VibrationRecorder::Start() {
    _presets.clear();
    _recording = true;
}

// Stopping also empties the list, so read Presets() first.
void VibrationRecorder::Stop() {
    _recording = false;
    _presets.clear();
}

void VibrationRecorder::Record(const VibrationType& type) {
    if (_recording) _presets.push_back(PresetName(type));
}

std::string VibrationRecorder::PresetName(const VibrationType& type) {
    const std::pair<const VibrationType*, const char*> presets[] = {
        {&VibrationType::LightImpact, "LightImpact"}, {&VibrationType::MediumImpact, "MediumImpact"},
        {&VibrationType::HeavyImpact, "HeavyImpact"}, {&VibrationType::Selection, "Selection"},
        {&VibrationType::Success, "Success"},         {&VibrationType::Warning, "Warning"},
        {&VibrationType::Failure, "Failure"},
    };
    for (const auto& [preset, name] : presets) {
        // A copy of a preset counts as "Custom". Values would be a weaker key: MediumImpact and
        // Selection differ only in their rate.
        if (preset == &type) return name;
    }
    return "Custom";
}

}  // namespace Zorv::TremorLoom
