// The background interstitial's settings as one remote JSON record ("OST_background_interstitial"): how
// long the user must have been away, by progress, before an interstitial is offered on their return, from
// which level, and in which scenes never. The member defaults are the built-in record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/HashSet.h"
#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Monetization::Internal {

struct BGInterConfig {
    RT_STRUCT(BGInterConfig);

    // The shortest stretch any record can ask for, in seconds.
    static constexpr std::int32_t LEAST_REQUIRED_TIME = 5;

    // JSON "required_time": seconds away before a background interstitial.
    std::int32_t requiredTime = 120;
    // JSON "required_time_change": seconds added per step of levels.
    std::int32_t requiredTimeChange = 0;
    // JSON "every_x_levels": levels per step; 0 makes no steps.
    std::int32_t requiredTimeChangeLevelPeriod = 0;
    // JSON "minimum_required_time".
    std::int32_t minimumRequiredTime = 60;
    // JSON "minimum_level": negative means the interstitial's minimum level applies.
    std::int32_t minimumLevel = -1;
    // JSON "restrictions": scene names in which no background interstitial is offered; may be absent.
    std::optional<System::HashSet<std::string>> restrictedScenes;

    // max(required_time + change × (progress ÷ every_x_levels), minimum_required_time, 5), ÷ as for the
    // cooldown, worked in 64 bits and clamped to the 32-bit range.
    std::int32_t RequiredTimeAt(std::int32_t progress) const;
    // True when the scene set is present and holds the name.
    bool IsRestricted(const std::string& sceneName) const;

    // As InterConfig::Read; "restrictions" that is not a list of texts is left out.
    static BGInterConfig Read(const std::optional<std::string>& text);
    // The current remote value of "OST_background_interstitial", read as above.
    static BGInterConfig ReadRemote();
};

}  // namespace Zorv::Ostrel::Monetization::Internal
