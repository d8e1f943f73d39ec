#include "sdk/ads/BaseRewardedController.h"

namespace Zorv::Ostrel::Monetization::Internal {

void BaseRewardedController::Initialize() {}

}  // namespace Zorv::Ostrel::Monetization::Internal
