// The bidding interpreter where no bidding SDK runs (`--ad-sdks placeholder`): reports itself initialized
// at once, so the controllers' bid routines do not wait, and never answers a request.
#pragma once

#include "sdk/ads/BaseAmazonInterpreter.h"

namespace Zorv::Ostrel::Monetization::Internal {

class AmazonInterpreterPlaceholder final : public BaseAmazonInterpreter {
    RT_CLASS(AmazonInterpreterPlaceholder);

public:
    void Initialize(const std::string&) override {}
    void SetAdNetworkInfo(Mediations) override {}
    bool IsInitialized() override { return true; }
    void RequestBanner(const std::string&, const std::string&, BidAnswer) override {}
    void RequestBanner(const std::string&, LevelPlayBidAnswer) override {}
    void RequestVideoAd(const std::string&, const std::string&, BidAnswer) override {}
    void RequestVideoAd(const std::string&, LevelPlayBidAnswer, bool) override {}

private:
    AmazonInterpreterPlaceholder() = default;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
