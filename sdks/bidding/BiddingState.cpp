/*
 * Keeps the one shared state and its pending calls as statics, and drops the calls before
 * restoring the defaults.
 */
#include "sdks/bidding/BiddingState.h"

namespace Sdks::Bidding::Internal {

BiddingState& BiddingState::Get() {
    static BiddingState state;
    return state;
}

Engine::DelayedCallGroup& BiddingState::Calls() {
    static Engine::DelayedCallGroup calls;
    return calls;
}

void BiddingState::Reset() {
    Calls().Reset();
    *this = BiddingState();
}

}  // namespace Sdks::Bidding::Internal
