// The price-floor flow of one ad format: it hears the format's fills, failures and shows and hands an
// eCPM ceiling and floor for the next request to the setters its controller gives it. For now the flow
// computes nothing: no setter is called, no floor step is active and the ceiling reference stays at its
// starting value.
#pragma once

#include <string>

#include "runtime/Action.h"
#include "sdk/ads/AdType.h"

namespace Zorv::Ostrel::Monetization::Internal {

class FlowController {
public:
    using PriceSetter = System::Action<double>;
    using ManualFlowSetter = System::Action<bool>;

    // The ceiling reference before any fill, in dollars per thousand impressions.
    static constexpr double INITIAL_CEILING_REFERENCE_ECPM = 1000.0;

    // The banner passes all three setters; the interstitial and rewarded controllers pass an empty
    // manual-flow setter.
    FlowController(AdType adType, PriceSetter ceilingSetter, PriceSetter floorSetter,
                   ManualFlowSetter manualFlowSetter = {});

    // A fill arrived; `revenue` is the impression's revenue in dollars.
    void OnAdLoaded(const std::string& adId, const std::string& networkName, double revenue);
    // A load failed; `failCount` counts the consecutive failures, this one included.
    void OnAdFailedToLoad(int failCount);
    // The fill with this id was shown, or failed to play.
    void OnAdShown(const std::string& adId);

    bool FloorStepIsActive() const { return false; }
    double GetCeilingReferenceECPM() const { return INITIAL_CEILING_REFERENCE_ECPM; }
    AdType Type() const { return _adType; }

private:
    AdType _adType;
    PriceSetter _ceilingSetter;
    PriceSetter _floorSetter;
    ManualFlowSetter _manualFlowSetter;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
