// Tests' interstitial: the base controller over a scripted fake SDK. Every SDK call is recorded by name
// (with the last ceiling and floor), the SDK's answers are plain fields, and the Fire... methods deliver
// the SDK's events to the controller, but only while the controller has them subscribed, as a real SDK
// would; each reports whether its event was delivered. Make it with std::make_shared.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Action.h"
#include "sdk/ads/BaseInterstitialController.h"

namespace Zorv::Ostrel::Monetization::Internal {

class InterstitialTestController : public BaseInterstitialController {
public:
    // The SDK's answers.
    // Whether the SDK is initialized; when false, Initialize hands the SDK a callback for FireInitialized.
    bool initialized = true;
    // Whether the SDK has an ad ready. FireLoaded sets it; a show does not clear it.
    bool ready = false;
    // When set, replaces the base back-off.
    std::optional<float> retryInterval;

    // What the controller asked of the SDK, in order: "SetInitializationEventInternal",
    // "SetRequestEventsInternal", "SetEventsInternal", "UnsetRequestEventsInternal", "UnsetEventsInternal",
    // "RequestInternal", "ShowInternal", "SetCeilingInternal", "SetFloorInternal".
    std::vector<std::string> calls;
    std::optional<double> lastCeiling;
    std::optional<double> lastFloor;
    // Whether the load and show callbacks are subscribed now.
    bool requestEventsSubscribed = false;
    bool eventsSubscribed = false;

    InterstitialTestController() = default;

    // How often the controller made this SDK call.
    int CallCount(const std::string& name) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }

    // The SDK finished initializing: runs the callback the controller handed over (once).
    bool FireInitialized() {
        initialized = true;
        System::Action<> callback = std::exchange(_initializationCallback, {});
        if (callback.IsNull()) return false;
        callback();
        return true;
    }
    bool FireLoaded(double revenue = 0.002, const std::string& adID = "ad-1",
                    const std::string& networkName = "TestNetwork", std::int64_t latencyMillis = 250,
                    const std::string& message = "filled") {
        if (!requestEventsSubscribed) return false;
        ready = true;
        OnInterstitialLoaded(adID, networkName, revenue, latencyMillis, message);
        return true;
    }
    bool FireFailedToLoad(const std::string& message = "no fill") {
        if (!requestEventsSubscribed) return false;
        OnInterstitialFailedToLoad(message);
        return true;
    }
    bool FireShown(const std::string& adID = "ad-1", const std::string& message = "shown") {
        if (!eventsSubscribed) return false;
        OnInterstitialShown(adID, message);
        return true;
    }
    bool FireImpressionTracked(float ecpm) {
        if (!eventsSubscribed) return false;
        OnInterstitialImpressionTracked(ecpm);
        return true;
    }
    bool FireClicked(const std::string& networkName = "TestNetwork",
                     const std::string& placementName = "inter", const std::string& creativeId = "creative-1",
                     double revenue = 0.002) {
        if (!eventsSubscribed) return false;
        OnInterstitialClicked(networkName, placementName, creativeId, revenue);
        return true;
    }
    bool FireFailedToPlay(const std::string& adID = "ad-1", const std::string& message = "display failed") {
        if (!eventsSubscribed) return false;
        OnInterstitialFailedToPlay(adID, message);
        return true;
    }
    bool FireDismissed(const std::string& message = "closed") {
        if (!eventsSubscribed) return false;
        OnInterstitialDismissed(message);
        return true;
    }
    bool FireExpired() {
        if (!eventsSubscribed) return false;
        OnInterstitialExpired();
        return true;
    }

    // The controller's state, for checks.
    bool IsActivated() const { return _isActivated; }
    bool HasActiveRequest() const { return _activeRequest; }
    bool RetriedAfterFailedToPlay() const { return _retriedAfterFailedToPlay; }
    std::int32_t FillCount() const { return _fillCount; }
    std::int32_t RequestCount() const { return requestCount; }
    float LastImpressionTime() const { return _lastImpressionTime; }
    double LoadedAdRevenue() const { return _loadedAdRevenue; }
    bool ShowInProgress() const { return _showInProgress; }
    bool HasFlowController() const { return _flowController != nullptr; }
    bool HasPendingCallback() const { return !_currentCallback.IsNull(); }
    const InterConfig& Config() const { return _interConfig; }
    const BGInterConfig& BackgroundConfig() const { return _bgInterConfig; }
    // Tests' shortcuts into the state the SDK's events would build.
    void SetLastImpressionTime(float seconds) { _lastImpressionTime = seconds; }
    void SetFillCount(std::int32_t fills) { _fillCount = fills; }
    void SetLoadedAdRevenue(double revenue) { _loadedAdRevenue = revenue; }
    void SetConfigs(const InterConfig& interConfig, const BGInterConfig& bgInterConfig) {
        _interConfig = interConfig;
        _bgInterConfig = bgInterConfig;
    }

protected:
    bool InitializedInternal() const override { return initialized; }
    void SetInitializationEventInternal(System::Action<> callback) override {
        calls.emplace_back("SetInitializationEventInternal");
        _initializationCallback = std::move(callback);
    }
    void SetRequestEventsInternal() override {
        calls.emplace_back("SetRequestEventsInternal");
        requestEventsSubscribed = true;
    }
    void SetEventsInternal() override {
        calls.emplace_back("SetEventsInternal");
        eventsSubscribed = true;
    }
    void UnsetRequestEventsInternal() override {
        calls.emplace_back("UnsetRequestEventsInternal");
        requestEventsSubscribed = false;
    }
    void UnsetEventsInternal() override {
        calls.emplace_back("UnsetEventsInternal");
        eventsSubscribed = false;
    }
    void RequestInternal() override { calls.emplace_back("RequestInternal"); }
    bool IsReadyInternal() const override { return ready; }
    void ShowInternal() override { calls.emplace_back("ShowInternal"); }
    void SetCeilingInternal(double ecpm) override {
        calls.emplace_back("SetCeilingInternal");
        lastCeiling = ecpm;
    }
    void SetFloorInternal(double ecpm) override {
        calls.emplace_back("SetFloorInternal");
        lastFloor = ecpm;
    }
    float GetRetryIntervalInternal() override {
        return retryInterval.has_value() ? *retryInterval
                                         : BaseInterstitialController::GetRetryIntervalInternal();
    }

private:
    System::Action<> _initializationCallback;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
