// The outcome of an interstitial show request: 1 is success, every refusal is negative. The callback gets
// it and the attempt event sends it as "status".
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Monetization {

enum class AdAttemptResult : std::int32_t {
    Success = 1,
    FailedToPlay = -80,
    SceneRestriction = -81,
    LowLevel = -90,
    AdsOff = -91,
    Cooldown = -92,
    NoConnection = -93,
    NoConnectionWithFill = -931,
    SessionLimit = -94,
    LowEcpm = -95,
    NoFill = -99,
    NoFillFirstRequest = -991,
    NotReady = -100,
};
RT_ENUM(AdAttemptResult);

}  // namespace Zorv::Ostrel::Monetization
