#include "sdk/ads/BaseBannerController.h"

namespace Zorv::Ostrel::Monetization::Internal {

void BaseBannerController::Initialize() {}

}  // namespace Zorv::Ostrel::Monetization::Internal
