// The one bid each MAX controller asks of the bidding SDK: a routine its constructor starts on the SDK's
// routine host (`CoroutineManager::Invoke`). It reads the format's slot id and ends when that is empty;
// while the bidding SDK is not initialized it waits 2^tries - 1 seconds of real time (0, 1, 3, 7, 15 ...)
// up to the format's limit of tries, then sends the request anyway. The answer is attached to `adUnitId`
// as the mediation interpreter's local extra parameter of the format ("amazon_ad_response", or
// "amazon_ad_error" for a failed bid).
#pragma once

#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "sdk/ads/AdType.h"

namespace Zorv::Ostrel::Monetization::Internal {
class BaseAmazonInterpreter;
}

namespace Zorv::Ostrel::Monetization::Internal::Max {

class BaseMaxInterpreter;

// The number of waits before the request is sent uninitialized: 10 for `AdType::Rewarded`, else 5.
int AmazonRequestMaxTries(AdType format);

// `format` is `AdType::Banner` (the banner slot only, a banner bid, attached as a banner parameter),
// `AdType::Inter` or `AdType::Rewarded` (a video bid for the interstitial or rewarded slot); any other
// format sends nothing. Both interpreters are held for the life of the routine; null ones send nothing.
Engine::Routine AmazonRequest(AdType format, std::string adUnitId,
                              std::shared_ptr<BaseMaxInterpreter> instance,
                              std::shared_ptr<BaseAmazonInterpreter> amazonInstance);

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
