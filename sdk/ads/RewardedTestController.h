// A rewarded controller over a scripted fake mediation SDK, for tests: it records every SDK call the
// controller makes, answers "initialized" and "ready" as the test sets them, and delivers the SDK's
// callbacks through the Fire... methods, as a real SDK does only to subscribed handlers (a load callback
// needs the request events set, a show callback the show events). Make it with std::make_shared.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Action.h"
#include "sdk/ads/BaseRewardedController.h"

namespace Zorv::Ostrel::Monetization::Internal {

class RewardedTestController : public BaseRewardedController {
public:
    // The fake SDK's answers.
    bool initialized = true;
    bool ready = false;

    // The SDK calls in order ("RequestInternal", "ShowInternal", "SetEventsInternal", ...); the getters
    // InitializedInternal and IsReadyInternal are not recorded.
    std::vector<std::string> calls;
    double lastCeiling = -1.0;
    double lastFloor = -1.0;
    // What the fake SDK holds: the callback it will call once initialized, and which handlers are
    // subscribed.
    System::Action<> initializationEvent;
    bool requestEventsSet = false;
    bool eventsSet = false;
    // When set, the adapter's own retry interval in seconds instead of the base back-off.
    std::optional<float> retryInterval;

    int CallCount(std::string_view name) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }

    // The SDK finished its start-up: "initialized" from now on, and the handed callback called once.
    void FireInitialized() {
        initialized = true;
        System::Action<> callback = initializationEvent;
        initializationEvent = {};
        if (!callback.IsNull()) callback();
    }

    // Each returns whether the callback reached the controller (its handlers were subscribed).
    bool FireLoaded(double revenue = 0.005, const std::string& adID = "rewarded-ad",
                    const std::string& networkName = "TestNetwork", std::int64_t latencyMillis = 250,
                    const std::string& message = "filled") {
        if (!requestEventsSet) return false;
        ready = true;
        OnRewardedVideoLoaded(adID, networkName, revenue, latencyMillis, message);
        return true;
    }
    bool FireFailedToLoad(const std::string& message = "no fill") {
        if (!requestEventsSet) return false;
        OnRewardedVideoFailedToLoad(message);
        return true;
    }
    bool FireFailedToPlay(const std::string& adID = "rewarded-ad", const std::string& message = "broken") {
        if (!eventsSet) return false;
        OnRewardedVideoFailedToPlay(adID, message);
        return true;
    }
    bool FireShown(const std::string& adID = "rewarded-ad", const std::string& networkName = "TestNetwork",
                   const std::string& message = "shown") {
        if (!eventsSet) return false;
        OnRewardedVideoShown(adID, networkName, message);
        return true;
    }
    bool FireImpressionTracked(float ecpm) {
        if (!eventsSet) return false;
        OnRewardedVideoImpressionTracked(ecpm);
        return true;
    }
    bool FireClicked(const std::string& networkName = "TestNetwork", const std::string& placementName = "rv",
                     const std::string& creativeId = "creative", double revenue = 0.005) {
        if (!eventsSet) return false;
        OnRewardedVideoClicked(networkName, placementName, creativeId, revenue);
        return true;
    }
    bool FireReceivedReward() {
        if (!eventsSet) return false;
        OnRewardedVideoReceivedReward();
        return true;
    }
    bool FireClosed(const std::string& message = "closed") {
        if (!eventsSet) return false;
        OnRewardedVideoClosed(message);
        return true;
    }
    bool FireLeavingApplication() {
        if (!eventsSet) return false;
        OnRewardedVideoLeavingApplication();
        return true;
    }
    bool FireExpired() {
        if (!eventsSet) return false;
        ready = false;
        OnRewardedVideoExpired();
        return true;
    }

    // The controller's own state, for checks.
    bool IsActivated() const { return _isActivated; }
    bool HasActiveRequest() const { return _activeRequest; }
    int FillCount() const { return _fillCount; }
    int RequestCount() const { return requestCount; }
    bool HasFlowController() const { return _flowController != nullptr; }
    float RetryInterval() { return GetRetryIntervalInternal(); }

protected:
    bool InitializedInternal() const override { return initialized; }
    void SetInitializationEventInternal(System::Action<> callback) override {
        calls.emplace_back("SetInitializationEventInternal");
        initializationEvent = std::move(callback);
    }
    void SetRequestEventsInternal() override {
        calls.emplace_back("SetRequestEventsInternal");
        requestEventsSet = true;
    }
    void SetEventsInternal() override {
        calls.emplace_back("SetEventsInternal");
        eventsSet = true;
    }
    void UnsetRequestEventsInternal() override {
        calls.emplace_back("UnsetRequestEventsInternal");
        requestEventsSet = false;
    }
    void UnsetEventsInternal() override {
        calls.emplace_back("UnsetEventsInternal");
        eventsSet = false;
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
                                         : BaseRewardedController::GetRetryIntervalInternal();
    }
};

}  // namespace Zorv::Ostrel::Monetization::Internal
