// The ad formats. Their member names are also text: stored impression counters ("OST.ImpressionCount.Inter")
// and event names ("Inter_Impression") are built from them.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Monetization {

enum class AdType : std::int32_t {
    Unknown = -1,
    Banner = 0,
    Inter = 1,
    Rewarded = 2,
    RewardedInter = 3,
};
RT_ENUM(AdType);

// The member name ("Inter"); a value outside the enumeration gives its decimal text, as the platform does.
std::string AdTypeName(AdType type);

}  // namespace Zorv::Ostrel::Monetization
