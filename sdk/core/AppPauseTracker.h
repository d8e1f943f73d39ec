// Whether the app is paused and why. Pause tracking fills in the notices; the periodic updater reads
// the current set.
#pragma once

#include "sdk/core/PauseReason.h"

namespace Zorv::Ostrel::Core {

class AppPauseTracker {
public:
    AppPauseTracker() = delete;

    // The current set of reasons; None while the app runs.
    static Core::PauseReason PauseReason() { return _PauseReason; }
    static bool IsPaused() { return _PauseReason != Core::PauseReason::None; }

    // For tests: sets the current set directly.
    static void SetPauseReasonForTests(Core::PauseReason reason) { _PauseReason = reason; }

private:
    static inline Core::PauseReason _PauseReason = Core::PauseReason::None;
};

}  // namespace Zorv::Ostrel::Core
