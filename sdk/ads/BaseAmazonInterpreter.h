// The thin layer over the bidding SDK: the MAX controllers ask it for one bid per format and attach the
// answer to a mediation unit. `MediationModuleReflectionHelper` picks the implementation (the forwarder
// over the bidding stand-in, or `AmazonInterpreterPlaceholder`). Carries no state.
#pragma once

#include <string>

#include "runtime/Action.h"
#include "runtime/Object.h"
#include "runtime/TypeRegistration.h"
#include "sdk/ads/Mediations.h"

namespace Zorv::Ostrel::Monetization::Internal {

class BaseAmazonInterpreter {
    RT_CLASS(BaseAmazonInterpreter);

public:
    // A mediation-form answer: (the unit given, "amazon_ad_response" or "amazon_ad_error", the SDK's
    // response or error record, boxed). Shaped as the mediation interpreter's local-extra-parameter
    // operations, so a controller binds it to one of them directly.
    using BidAnswer = System::Action<std::string, std::string, System::Object>;
    // A LevelPlay-form answer: (network key, network data, success); ("", "", false) on failure.
    using LevelPlayBidAnswer = System::Action<std::string, std::string, bool>;

    virtual ~BaseAmazonInterpreter() = default;

    virtual void Initialize(const std::string& appId) = 0;
    virtual void SetAdNetworkInfo(Mediations mediation) = 0;
    virtual bool IsInitialized() = 0;
    // A 320 by 50 banner bid for the slot, answered for `adUnitId`.
    virtual void RequestBanner(const std::string& adUnitId, const std::string& slotId,
                               BidAnswer callback) = 0;
    virtual void RequestBanner(const std::string& slotId, LevelPlayBidAnswer callback) = 0;
    // A full-screen video bid sized to the screen, answered for `adUnitId`.
    virtual void RequestVideoAd(const std::string& adUnitId, const std::string& slotId,
                                BidAnswer callback) = 0;
    virtual void RequestVideoAd(const std::string& slotId, LevelPlayBidAnswer callback, bool isRewarded) = 0;

protected:
    BaseAmazonInterpreter() = default;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
