#include "sdk/ads/FlowController.h"

#include <gtest/gtest.h>

namespace Zorv::Ostrel::Monetization::Internal {
namespace {

// Until the flow computes prices, the controllers' requests go out with no ceiling or floor set: fills,
// failures and shows reach no setter, and the banner's own refresh stays on.
TEST(FlowControllerTest, ReportsReachNoSetterAndTheCeilingReferenceStaysAtItsStart) {
    int calls = 0;
    FlowController flow(AdType::Banner, FlowController::PriceSetter([&calls](double) { ++calls; }),
                        FlowController::PriceSetter([&calls](double) { ++calls; }),
                        FlowController::ManualFlowSetter([&calls](bool) { ++calls; }));
    flow.OnAdLoaded("ad-1", "network", 0.004);
    flow.OnAdFailedToLoad(1);
    flow.OnAdFailedToLoad(2);
    flow.OnAdShown("ad-1");
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(flow.FloorStepIsActive());
    EXPECT_EQ(flow.GetCeilingReferenceECPM(), 1000.0);
    EXPECT_EQ(flow.Type(), AdType::Banner);

    FlowController withoutManualFlow(AdType::Inter, {}, {});
    withoutManualFlow.OnAdLoaded("ad-2", "network", 0.01);
    EXPECT_EQ(withoutManualFlow.GetCeilingReferenceECPM(), 1000.0);
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization::Internal
