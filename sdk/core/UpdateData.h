// One periodic listener's interval, pause rule and the unscaled time it has gathered since its last call.
#pragma once

#include "sdk/core/PauseReason.h"

namespace Zorv::Ostrel::Core {

struct UpdateData {
    float DeltaTime = 0.0f;
    float UpdateInterval = 0.0f;
    bool UpdateOnPause = false;
    PauseReason ValidPauseReason = PauseReason::None;
};

}  // namespace Zorv::Ostrel::Core
