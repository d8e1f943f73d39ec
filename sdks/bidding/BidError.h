// Why a bid request got no bid: what a mediation unit receives, boxed, as its bid-error local extra
// parameter. Registered as "Sdks.Bidding.BidError" so it can travel boxed.
#pragma once

#include <string>

#include "runtime/TypeRegistration.h"

namespace Sdks::Bidding {

class BidError {
public:
    RT_CLASS(BidError);

    static constexpr int kNotInitialized = 1;
    static constexpr int kInvalidSlot = 2;
    static constexpr int kNoBid = 3;

    int code = 0;
    std::string message;
};

}  // namespace Sdks::Bidding
