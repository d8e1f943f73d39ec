// The outcome of a rewarded show request. Values equal `AdAttemptResult`'s where the meaning is the same,
// so an interstitial result can be passed on unchanged.
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Monetization {

enum class RewardedAttemptResult : std::int32_t {
    Success = 1,
    Aborted = -1,
    FailedToPlay = -80,
    Cooldown = -92,
    NoConnection = -93,
    NoConnectionWithFill = -931,
    NoFill = -99,
    NoFillFirstRequest = -991,
    NotReady = -100,
};
RT_ENUM(RewardedAttemptResult);

}  // namespace Zorv::Ostrel::Monetization
