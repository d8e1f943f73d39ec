// A bid the stand-in won for a slot: what a mediation unit receives, boxed, as its bid-response local
// extra parameter. Registered as "Sdks.Bidding.BidResponse" so it can travel boxed.
#pragma once

#include <string>

#include "runtime/TypeRegistration.h"

namespace Sdks::Bidding {

class BidResponse {
public:
    RT_CLASS(BidResponse);

    std::string slotId;
    int width = 0;  // pixels
    int height = 0;
    double price = 0.0;  // dollars per thousand impressions
};

}  // namespace Sdks::Bidding
