// A per-call override of the interstitial's show conditions. Each field's default (a negative value, or
// false) leaves the controller's own rule in force.
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Monetization {

class AdConditionModifier {
    RT_CLASS(AdConditionModifier);

public:
    // Above zero: the loaded ad's eCPM must reach it.
    double MinimumEcpm = -1.0;
    // Negative: the remote minimum level applies; else the minimum level itself.
    std::int32_t MinimumLevel = -1;
    // Seconds. Negative: the level-dependent remote cooldown applies; 0 means none.
    std::int32_t Cooldown = -1;
    // An admin forced-off setting does not refuse this show.
    bool IgnoreAdsOff = false;
};

}  // namespace Zorv::Ostrel::Monetization
