// The haptics plugin the game calls (Java class com.zorv.tremorloom.VibrationManager): it checks the
// arrays as the platform's waveform does and records each accepted call with the engine's real time.
#pragma once

#include <memory>

namespace Engine {
class JavaClass;
}

namespace Sdks::Android {

class VibrationPlugin {
public:
    VibrationPlugin() = delete;

    static std::shared_ptr<Engine::JavaClass> MakeClass();
};

}  // namespace Sdks::Android
