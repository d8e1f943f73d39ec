// The answer to one bid request of the mediation form: exactly one of the two is set.
#pragma once

#include <memory>

#include "sdks/bidding/BidError.h"
#include "sdks/bidding/BidResponse.h"

namespace Sdks::Bidding {

struct BidAnswer {
    std::shared_ptr<BidResponse> response;
    std::shared_ptr<BidError> error;
};

}  // namespace Sdks::Bidding
