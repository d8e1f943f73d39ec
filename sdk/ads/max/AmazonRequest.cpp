/*
 * Picks the slot for the ad format, waits a bounded time for the bidding SDK, then sends one bid
 * whose answer goes straight to the mediation interpreter. The routine does not wait for that
 * answer: `AttachTo` gives the callback its own share of the interpreter.
 */
#include "sdk/ads/max/AmazonRequest.h"

#include <utility>

#include "engine/routine/WaitRealSeconds.h"
#include "runtime/Object.h"
#include "sdk/ads/BaseAmazonInterpreter.h"
#include "sdk/ads/max/BaseMaxInterpreter.h"
#include "sdk/core/OstrelData.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {

namespace {

using LocalExtraParameterSetter = void (BaseMaxInterpreter::*)(const std::string&, const std::string&,
                                                               const System::Object&);

// The bid answer bound to one of the interpreter's local-extra-parameter operations. The interpreter is
// held by the answer, which the bidding SDK may deliver after the controller is gone.
BaseAmazonInterpreter::BidAnswer AttachTo(std::shared_ptr<BaseMaxInterpreter> instance,
                                          LocalExtraParameterSetter setter) {
    return BaseAmazonInterpreter::BidAnswer(
        [instance = std::move(instance), setter](const std::string& adUnitId, const std::string& key,
                                                 const System::Object& value) {
            ((*instance).*setter)(adUnitId, key, value);
        });
}

}  // namespace

int AmazonRequestMaxTries(AdType format) { return format == AdType::Rewarded ? 10 : 5; }

// The parameters are taken by value because the routine resumes after its caller has returned,
// when references could dangle.
Engine::Routine AmazonRequest(AdType format, std::string adUnitId,
                              std::shared_ptr<BaseMaxInterpreter> instance,
                              std::shared_ptr<BaseAmazonInterpreter> amazonInstance) {
    if (instance == nullptr || amazonInstance == nullptr) co_return;
    std::string slotId;
    switch (format) {
        case AdType::Banner:
            slotId = Core::OstrelData::GetAmazonMaxBannerSlotUUID();
            break;
        case AdType::Inter:
            slotId = Core::OstrelData::GetAmazonMaxVideoInterstitialSlotUUID();
            break;
        case AdType::Rewarded:
            slotId = Core::OstrelData::GetAmazonMaxRewardedSlotUUID();
            break;
        default:
            co_return;
    }
    // Checked before the wait, so a format without a slot ends at once.
    if (slotId.empty()) co_return;

    const int maxTries = AmazonRequestMaxTries(format);
    // Initialization is tested again after each wait. Five tries wait 0 + 1 + 3 + 7 + 15 = 26
    // seconds at most; ten wait 1013 seconds, the last one alone 511.
    for (int tries = 0; !amazonInstance->IsInitialized() && tries < maxTries; ++tries) {
        co_await Engine::WaitRealSeconds(static_cast<double>((1 << tries) - 1));
    }

    switch (format) {
        case AdType::Banner:
            amazonInstance->RequestBanner(
                adUnitId, slotId, AttachTo(instance, &BaseMaxInterpreter::SetBannerLocalExtraParameter));
            break;
        case AdType::Inter:
            amazonInstance->RequestVideoAd(
                adUnitId, slotId,
                AttachTo(instance, &BaseMaxInterpreter::SetInterstitialLocalExtraParameter));
            break;
        // Only `AdType::Rewarded` gets here, since the first switch ended the routine for every
        // format without a case.
        default:
            amazonInstance->RequestVideoAd(
                adUnitId, slotId, AttachTo(instance, &BaseMaxInterpreter::SetRewardedAdLocalExtraParameter));
            break;
    }
}

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
