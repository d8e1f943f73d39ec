// The platform the SDK runs on, which picks the service locator and the start-up's consent path. Read
// through RuntimePlatform::Current() only, so one line changes when the engine reports its platform.
#pragma once

namespace Zorv::Ostrel::Core::Internal {

class RuntimePlatform {
public:
    enum class Kind { DesktopPlayer, Android, IPhone, Editor };

    RuntimePlatform() = delete;

    static Kind Current();
    // For tests until the engine's platform setter exists; ResetForTests goes back to DesktopPlayer.
    static void SetForTests(Kind platform);
    static void ResetForTests();
};

}  // namespace Zorv::Ostrel::Core::Internal
