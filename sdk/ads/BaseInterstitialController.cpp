#include "sdk/ads/BaseInterstitialController.h"

namespace Zorv::Ostrel::Monetization::Internal {

void BaseInterstitialController::Initialize() {}

}  // namespace Zorv::Ostrel::Monetization::Internal
