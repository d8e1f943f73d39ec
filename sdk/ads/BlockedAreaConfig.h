// The remote record of a blocked area: a height number and how to read it. The default blocks nothing.
#pragma once

#include "runtime/TypeRegistration.h"
#include "sdk/ads/BlockedAreaType.h"

namespace Zorv::Ostrel::Monetization {

struct BlockedAreaConfig {
    RT_STRUCT(BlockedAreaConfig);

    // JSON "height".
    float height = 0.0f;
    // JSON "heightType".
    BlockedAreaType heightType = BlockedAreaType::None;
};

}  // namespace Zorv::Ostrel::Monetization
