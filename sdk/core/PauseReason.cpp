/*
 * Turns a set of pause reasons into log text and registers the enum with the runtime. ToString
 * walks the bits upwards and falls back to a bit's decimal value where it has no name, so no set
 * bit is dropped.
 */
#include "sdk/core/PauseReason.h"

#include <cstdint>
#include <string_view>

#include "runtime/Enum.h"

namespace Zorv::Ostrel::Core {

std::string ToString(PauseReason reason) {
    const auto bits = static_cast<std::uint32_t>(reason);
    if (bits == 0) return "None";
    // Indexed by bit position: Share, 128, is bit 7. Value 8 has no reason, so its entry is empty
    // and Internal prints "8" after RewardedVideo.
    static constexpr std::string_view kBitNames[8] = {
        "User",          "Interstitial", "RewardedVideo",       {},
        "NativeConsent", "InAppRating",  "NotificationConsent", "Share",
    };
    std::string text;
    for (int bit = 0; bit < 32; ++bit) {
        const std::uint32_t mask = std::uint32_t{1} << bit;
        if ((bits & mask) == 0) continue;
        if (!text.empty()) text += ", ";
        if (bit < 8 && !kBitNames[bit].empty()) {
            text += kBitNames[bit];
        } else {
            text += std::to_string(mask);
        }
    }
    return text;
}

RT_DEFINE_ENUM(PauseReason, "Zorv.Ostrel.Core.PauseReason", "Ostrel.Core") {
    type.Flags();
    RT_ENUM_MEMBER(None);
    RT_ENUM_MEMBER(Unknown);
    RT_ENUM_MEMBER(User).Preferred();
    RT_ENUM_MEMBER(Interstitial);
    RT_ENUM_MEMBER(RewardedVideo);
    RT_ENUM_MEMBER(NativeConsent);
    RT_ENUM_MEMBER(InAppRating);
    RT_ENUM_MEMBER(NotificationConsent);
    RT_ENUM_MEMBER(Share);
    RT_ENUM_MEMBER(Internal);
    RT_ENUM_MEMBER(All);
}

}  // namespace Zorv::Ostrel::Core
