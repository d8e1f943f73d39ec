// The stand-in's state, shared by BiddingSdk and TestControl. Main thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine/DelayedCallGroup.h"
#include "sdks/bidding/AdNetwork.h"
#include "sdks/bidding/BidRequestRecord.h"

namespace Sdks::Bidding::Internal {

struct BiddingState {
    static constexpr double kDefaultInitLatency = 0.3;
    static constexpr double kDefaultAnswerLatency = 0.2;
    static constexpr double kDefaultPrice = 2.0;
    static constexpr std::size_t kMaxLoggedRequests = 1000;

    bool appIdSet = false;
    bool starting = false;
    bool initialized = false;
    std::optional<AdNetwork> network;
    std::vector<BidRequestRecord> requests;

    std::optional<double> initLatency = kDefaultInitLatency;  // none: never initializes
    double answerLatency = kDefaultAnswerLatency;
    double price = kDefaultPrice;
    int failCount = 0;
    int failCode = 0;
    std::string failMessage;

    static BiddingState& Get();
    // The answers and the init completion on their way; Reset drops them.
    static Engine::DelayedCallGroup& Calls();
    void Reset();
};

}  // namespace Sdks::Bidding::Internal
