/*
 * Registers the attempt outcomes with the runtime's enum support under their full type name; an
 * enumerator added in the header needs its own member line here to be known there by name.
 */
#include "sdk/ads/AdAttemptResult.h"

#include "runtime/Enum.h"

namespace Zorv::Ostrel::Monetization {

RT_DEFINE_ENUM(AdAttemptResult, "Zorv.Ostrel.Monetization.AdAttemptResult", "Ostrel.Monetization") {
    RT_ENUM_MEMBER(Success);
    RT_ENUM_MEMBER(FailedToPlay);
    RT_ENUM_MEMBER(SceneRestriction);
    RT_ENUM_MEMBER(LowLevel);
    RT_ENUM_MEMBER(AdsOff);
    RT_ENUM_MEMBER(Cooldown);
    RT_ENUM_MEMBER(NoConnection);
    RT_ENUM_MEMBER(NoConnectionWithFill);
    RT_ENUM_MEMBER(SessionLimit);
    RT_ENUM_MEMBER(LowEcpm);
    RT_ENUM_MEMBER(NoFill);
    RT_ENUM_MEMBER(NoFillFirstRequest);
    RT_ENUM_MEMBER(NotReady);
}

}  // namespace Zorv::Ostrel::Monetization
