// How a blocked area's height number is read: as pixels, as the safe-area inset, as a share of the screen
// or of the banner. The banner settings name one for the native area under the banner.
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Monetization {

enum class BlockedAreaType : std::int32_t {
    None = 0,
    PixelBased = 1,
    SafeAreaBased = 2,
    RatioBased = 3,
    BannerRelativeRatio = 4,
};
RT_ENUM(BlockedAreaType);

}  // namespace Zorv::Ostrel::Monetization
