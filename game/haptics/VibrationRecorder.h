// For tests: keeps the name of every preset passed to VibrationManager::Vibrate while recording
// ("HeavyImpact", "Success", ...; "Custom" for a pattern that is none of the seven), whether or not the
// haptics are initialised.
#pragma once

#include <string>
#include <vector>

namespace Zorv::TremorLoom {

class VibrationType;

class VibrationRecorder {
public:
    VibrationRecorder() = delete;

    // Starts with an empty record.
    static void Start();
    static void Stop();
    static void Record(const VibrationType& type);
    static const std::vector<std::string>& Presets() { return _presets; }
    static void Clear() { _presets.clear(); }

    // The preset's member name, or "Custom".
    static std::string PresetName(const VibrationType& type);

private:
    static inline bool _recording = false;
    static inline std::vector<std::string> _presets;
};

}  // namespace Zorv::TremorLoom
