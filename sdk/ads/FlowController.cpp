#include "sdk/ads/FlowController.h"

#include <utility>

namespace Zorv::Ostrel::Monetization::Internal {

FlowController::FlowController(AdType adType, PriceSetter ceilingSetter, PriceSetter floorSetter,
                               ManualFlowSetter manualFlowSetter)
    : _adType(adType),
      _ceilingSetter(std::move(ceilingSetter)),
      _floorSetter(std::move(floorSetter)),
      _manualFlowSetter(std::move(manualFlowSetter)) {}

void FlowController::OnAdLoaded(const std::string&, const std::string&, double) {}

void FlowController::OnAdFailedToLoad(int) {}

void FlowController::OnAdShown(const std::string&) {}

}  // namespace Zorv::Ostrel::Monetization::Internal
