/*
 * Describes the `Mediations` enum to the runtime, listing both values under its full type name.
 */
#include "sdk/ads/Mediations.h"

#include "runtime/Enum.h"

namespace Zorv::Ostrel::Monetization::Internal {

RT_DEFINE_ENUM(Mediations, "Zorv.Ostrel.Monetization.Internal.Mediations", "Ostrel.Mediation.Core") {
    RT_ENUM_MEMBER(Max);
    RT_ENUM_MEMBER(LevelPlay);
}

}  // namespace Zorv::Ostrel::Monetization::Internal
