/*
 * Registers the height types with the runtime by member name; their numbers, such as 3 for
 * RatioBased, come from the enum.
 */
#include "sdk/ads/BlockedAreaType.h"

#include "runtime/Enum.h"

namespace Zorv::Ostrel::Monetization {

RT_DEFINE_ENUM(BlockedAreaType, "Zorv.Ostrel.Monetization.BlockedAreaType", "Ostrel.Monetization") {
    RT_ENUM_MEMBER(None);
    RT_ENUM_MEMBER(PixelBased);
    RT_ENUM_MEMBER(SafeAreaBased);
    RT_ENUM_MEMBER(RatioBased);
    RT_ENUM_MEMBER(BannerRelativeRatio);
}

}  // namespace Zorv::Ostrel::Monetization
