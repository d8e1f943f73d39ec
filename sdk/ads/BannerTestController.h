// For tests: a banner controller over a scripted fake SDK. Every SDK slot it is asked for is written to
// `calls` by name (parameterised ones with their argument), the last ceiling, floor, manual-flow switch
// and refresh rate are kept, and the Fire... methods deliver the SDK's events as the mediation would. Made
// with std::make_shared inside a scene with the SDK canvas (the constructor makes the bottom strip).
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Action.h"
#include "runtime/Exception.h"
#include "sdk/ads/BaseBannerController.h"

namespace Zorv::Ostrel::Monetization::Internal {

class BannerTestController final : public BaseBannerController {
public:
    BannerTestController() = default;

    // Scripted answers.
    // What InitializedInternal answers: false makes Initialize wait for FireInitialized.
    bool initialized = true;
    // When set, what AutoRefresh answers instead of the flow's floor step (false: the controller reloads
    // on its own timer).
    std::optional<bool> autoRefresh;
    // The SDK slot (by its name in `calls`) that throws InvalidOperationException after recording the
    // call; empty: none throws.
    std::string throwingSlot;

    // What the controller asked of the SDK, in order: "SetEventsInternal", "CreateInternal",
    // "SetManualFlowInternal(true)", "SetRefreshRateInternal(30)", ...
    std::vector<std::string> calls;
    std::optional<double> lastCeiling;
    std::optional<double> lastFloor;
    std::optional<bool> lastManualFlow;
    std::optional<int> lastRefreshRate;
    // The callback handed to SetInitializationEventInternal; null until then.
    System::Action<> initializationEvent;

    int CallCount(const std::string& name) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }
    void ClearCalls() { calls.clear(); }

    // The SDK finished its start: InitializedInternal answers true and the handed callback runs.
    void FireInitialized() {
        initialized = true;
        if (!initializationEvent.IsNull()) initializationEvent();
    }
    void FireBannerShown(const std::string& adID = "test-ad", const std::string& networkName = "TestNetwork",
                         double revenue = 0.002, const std::string& message = "test fill") {
        OnBannerShown(adID, networkName, revenue, message);
    }
    void FireBannerImpressionTracked(float ecpm, std::uint64_t latencyMillis) {
        OnBannerImpressionTracked(ecpm, latencyMillis);
    }
    void FireBannerFailedToLoad(const std::string& message = "No Fill") { OnBannerFailedToLoad(message); }
    void FireBannerClicked(const std::string& networkName = "TestNetwork",
                           const std::string& placementName = "banner", const std::string& creativeId = "c-1",
                           double revenue = 0.002) {
        OnBannerClicked(networkName, placementName, creativeId, revenue);
    }
    void FireBannerExpanded() { OnBannerExpanded(); }
    void FireBannerCollapsed() { OnBannerCollapsed(); }
    void FireBannerExpired() { OnBannerExpired(); }
    void FireBannerClosed() { OnBannerClosed(); }
    void FireBannerLeavingApplication() { OnBannerLeavingApplication(); }

    // The controller's own blockers, reachable from tests.
    void CreateFor(BannerBlocker blocker) { Create(blocker); }
    void DestroyFor(BannerBlocker blocker) { Destroy(blocker); }
    void ShowFor(BannerBlocker blocker) { Show(blocker); }
    void HideFor(BannerBlocker blocker) { Hide(blocker); }
    int RequestCount() const { return requestCount; }
    float RetryInterval() { return GetRetryIntervalInternal(); }

protected:
    void Record(const std::string& call) {
        calls.push_back(call);
        if (!throwingSlot.empty() && call == throwingSlot) {
            throw System::InvalidOperationException("The fake SDK failed in " + call + ".");
        }
    }

    bool AutoRefresh() const override {
        return autoRefresh.has_value() ? *autoRefresh : BaseBannerController::AutoRefresh();
    }
    bool InitializedInternal() const override { return initialized; }
    void SetInitializationEventInternal(System::Action<> callback) override {
        Record("SetInitializationEventInternal");
        initializationEvent = std::move(callback);
    }
    void SetEventsInternal() override { Record("SetEventsInternal"); }
    void UnsetEventsInternal() override { Record("UnsetEventsInternal"); }
    void CreateInternal() override { Record("CreateInternal"); }
    void DestroyInternal() override { Record("DestroyInternal"); }
    void LoadInternal() override { Record("LoadInternal"); }
    void ShowInternal() override { Record("ShowInternal"); }
    void HideInternal() override { Record("HideInternal"); }
    void SetCeilingInternal(double ecpm) override {
        Record("SetCeilingInternal");
        lastCeiling = ecpm;
    }
    void SetFloorInternal(double ecpm) override {
        Record("SetFloorInternal");
        lastFloor = ecpm;
    }
    void SetManualFlowInternal(bool manual) override {
        Record(manual ? "SetManualFlowInternal(true)" : "SetManualFlowInternal(false)");
        lastManualFlow = manual;
    }
    void SetRefreshRateInternal(int seconds) override {
        Record("SetRefreshRateInternal(" + std::to_string(seconds) + ")");
        lastRefreshRate = seconds;
    }
};

}  // namespace Zorv::Ostrel::Monetization::Internal
