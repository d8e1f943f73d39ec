// The bidding interpreter of the Android module: forwards every operation to the bidding SDK's interface,
// which the desktop build's stand-in (sdks/bidding/) also serves. Answers arrive later, on the main thread,
// as the SDK delivers them.
#pragma once

#include "sdk/ads/BaseAmazonInterpreter.h"

namespace Zorv::Ostrel::Monetization::Internal {

class AmazonInterpreterAndroid final : public BaseAmazonInterpreter {
    RT_CLASS(AmazonInterpreterAndroid);

public:
    static constexpr const char* RESPONSE_KEY = "amazon_ad_response";
    static constexpr const char* ERROR_KEY = "amazon_ad_error";

    void Initialize(const std::string& appId) override;
    void SetAdNetworkInfo(Mediations mediation) override;
    bool IsInitialized() override;
    void RequestBanner(const std::string& adUnitId, const std::string& slotId, BidAnswer callback) override;
    void RequestBanner(const std::string& slotId, LevelPlayBidAnswer callback) override;
    void RequestVideoAd(const std::string& adUnitId, const std::string& slotId, BidAnswer callback) override;
    void RequestVideoAd(const std::string& slotId, LevelPlayBidAnswer callback, bool isRewarded) override;

private:
    AmazonInterpreterAndroid() = default;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
