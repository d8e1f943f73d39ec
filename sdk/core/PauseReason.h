// Why the app is paused: a bit set, the user's own pause plus one bit per SDK feature that covers the
// game with a full-screen or system view.
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Core {

enum class PauseReason : std::int32_t {
    None = 0,
    Unknown = 1,
    User = 1,
    Interstitial = 2,
    RewardedVideo = 4,
    NativeConsent = 16,
    InAppRating = 32,
    NotificationConsent = 64,
    Share = 128,
    // Every SDK-caused reason (bits 2 to 128).
    Internal = 254,
    All = 2147483647,
};
RT_ENUM(PauseReason);

constexpr PauseReason operator|(PauseReason a, PauseReason b) {
    return static_cast<PauseReason>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr PauseReason operator&(PauseReason a, PauseReason b) {
    return static_cast<PauseReason>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr PauseReason operator~(PauseReason a) {
    return static_cast<PauseReason>(~static_cast<std::int32_t>(a));
}
// True when the two sets share a bit.
constexpr bool HasAny(PauseReason set, PauseReason bits) { return (set & bits) != PauseReason::None; }

}  // namespace Zorv::Ostrel::Core
