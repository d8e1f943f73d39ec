// One loaded ad as the price-floor flow keeps it until the ad is shown: its id (the mediation's ad id, or
// the unit id for full-screen formats), the network that filled and its eCPM in dollars per thousand.
#pragma once

#include <string>

#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Monetization::Internal {

struct FlowFillData {
    RT_STRUCT(FlowFillData);

    std::string ID;
    std::string Network;
    double ECPM = 0.0;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
