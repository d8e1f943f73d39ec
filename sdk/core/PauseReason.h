// Why the app is paused: a bit set, the user's own pause plus one bit per SDK feature that covers the
// game with a full-screen or system view.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Text.h"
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

// The log and service-log form: "None" for no reason, else the name of every bit in ascending order
// joined by ", " ("User" for bit 1, a bit without a name as its decimal value). Masks such as Internal
// print as their bits, so a line always says which features hold the app.
std::string ToString(PauseReason reason);

}  // namespace Zorv::Ostrel::Core

// ToText follows the same form instead of the enum's generic one.
template <>
struct System::TextFormatter<Zorv::Ostrel::Core::PauseReason> {
    static std::string Format(Zorv::Ostrel::Core::PauseReason value) {
        return Zorv::Ostrel::Core::ToString(value);
    }
};
