/*
 * Registers the enum with the runtime under its full dotted name, member by member; a value added
 * to the header's enum needs its own line here too.
 */
#include "sdk/ads/RewardedAttemptResult.h"

#include "runtime/Enum.h"

namespace Zorv::Ostrel::Monetization {

RT_DEFINE_ENUM(RewardedAttemptResult, "Zorv.Ostrel.Monetization.RewardedAttemptResult",
               "Ostrel.Monetization") {
    RT_ENUM_MEMBER(Success);
    RT_ENUM_MEMBER(Aborted);
    RT_ENUM_MEMBER(FailedToPlay);
    RT_ENUM_MEMBER(Cooldown);
    RT_ENUM_MEMBER(NoConnection);
    RT_ENUM_MEMBER(NoConnectionWithFill);
    RT_ENUM_MEMBER(NoFill);
    RT_ENUM_MEMBER(NoFillFirstRequest);
    RT_ENUM_MEMBER(NotReady);
}

}  // namespace Zorv::Ostrel::Monetization
