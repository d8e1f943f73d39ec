/*
 * Registers the ad formats with the runtime and turns a format into its member name, which becomes
 * part of stored keys and event names.
 */
#include "sdk/ads/AdType.h"

#include <string>

#include "runtime/Enum.h"

namespace Zorv::Ostrel::Monetization {

RT_DEFINE_ENUM(AdType, "Zorv.Ostrel.Monetization.AdType", "Ostrel.Monetization") {
    RT_ENUM_MEMBER(Unknown);
    RT_ENUM_MEMBER(Banner);
    RT_ENUM_MEMBER(Inter);
    RT_ENUM_MEMBER(Rewarded);
    RT_ENUM_MEMBER(RewardedInter);
}

std::string AdTypeName(AdType type) {
    switch (type) {
        case AdType::Unknown:
            return "Unknown";
        case AdType::Banner:
            return "Banner";
        case AdType::Inter:
            return "Inter";
        case AdType::Rewarded:
            return "Rewarded";
        case AdType::RewardedInter:
            return "RewardedInter";
    }
    // A value cast from a number without a member, such as 7, gets here and gives "7".
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace Zorv::Ostrel::Monetization
