#include "sdk/ads/InterstitialLLPlaceholder.h"

#include "sdk/admin/SuperUser.h"

namespace Zorv::Ostrel::Monetization::Internal {

void InterstitialLLPlaceholder::OnShowRefused() { ++Admin::SuperUser::InterStats.LowLevelCount; }

}  // namespace Zorv::Ostrel::Monetization::Internal
