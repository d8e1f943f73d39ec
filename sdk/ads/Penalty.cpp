/*
 * Describes the `Penalty` enum to the runtime, listing its five levels from weakest to strongest.
 */
#include "sdk/ads/Penalty.h"

#include "runtime/Enum.h"

namespace Zorv::Ostrel::Tools {

RT_DEFINE_ENUM(Penalty, "Zorv.Ostrel.Tools.Penalty", "Ostrel.Monetization") {
    RT_ENUM_MEMBER(None);
    RT_ENUM_MEMBER(Green);
    RT_ENUM_MEMBER(Yellow);
    RT_ENUM_MEMBER(Red);
    RT_ENUM_MEMBER(Black);
}

}  // namespace Zorv::Ostrel::Tools
