// The rewarded ad of the "max" mediation: fills the base controller's SDK slots with the mediation
// interpreter's calls, rotates the loads over the format's ad units (the next unit after each failure),
// turns the mediation SDK's callbacks into the base's handlers and passes the price flow's ceiling and
// floor to a single unit. Starts its one bid request when it is made. Held by std::shared_ptr (the ad
// manager makes it with std::make_shared): its SDK listeners hold it weakly. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/Action.h"
#include "sdk/ads/BaseRewardedController.h"
#include "sdks/mediation/Callbacks.h"

namespace Zorv::Ostrel::Monetization::Internal {
class BaseAmazonInterpreter;
}

namespace Zorv::Ostrel::Monetization::Internal::Max {

class BaseMaxInterpreter;

class MaxRewardedController : public BaseRewardedController {
public:
    // The extra parameter that stops the SDK's own retries while the controller rotates the units.
    static constexpr const char* DISABLE_AUTO_RETRIES_KEY = "disable_auto_retries";

    MaxRewardedController(std::shared_ptr<BaseMaxInterpreter> instance,
                          std::shared_ptr<BaseAmazonInterpreter> amazonInstance);
    ~MaxRewardedController() override;

    // The unit the next load goes to: the units in turn, one step on per failed load in a row.
    const std::string& activeAdUnitId() const;

    // For tests.
    const std::vector<std::string>& AdUnitIds() const { return _adUnitIds; }
    const std::string& LoadedAdUnitId() const { return _loadedAdUnitId; }
    const std::string& AmazonAdUnitId() const { return _amazonAdUnitId; }

protected:
    bool InitializedInternal() const override;
    void SetInitializationEventInternal(System::Action<> callback) override;
    void OnInitialized() override;
    void SetRequestEventsInternal() override;
    void SetEventsInternal() override;
    void UnsetRequestEventsInternal() override;
    void UnsetEventsInternal() override;
    void RequestInternal() override;
    bool IsReadyInternal() const override;
    void ShowInternal() override;
    void SetCeilingInternal(double ecpm) override;
    void SetFloorInternal(double ecpm) override;
    float GetRetryIntervalInternal() override;

    // The SDK's callbacks, turned into the base's handlers.
    using AdInfoPtr = std::shared_ptr<const Sdks::Mediation::AdInfo>;
    void OnRewardedVideoLoadedEvent(const std::string& adUnitId, AdInfoPtr adInfo);
    void OnRewardedVideoFailedToLoadEvent(const std::string& adUnitId,
                                          const Sdks::Mediation::ErrorInfo& error);
    void OnRewardedVideoShownEvent(const std::string& adUnitId, AdInfoPtr adInfo);
    void OnRewardedVideoImpressionTrackedEvent(const std::string& adUnitId, AdInfoPtr adInfo);
    void OnRewardedVideoClickedEvent(const std::string& adUnitId, AdInfoPtr adInfo);
    void OnRewardedVideoFailedToPlayEvent(const std::string& adUnitId,
                                          const Sdks::Mediation::ErrorInfo& error, AdInfoPtr adInfo);
    void OnRewardedVideoClosedEvent(const std::string& adUnitId, AdInfoPtr adInfo);
    void OnRewardedVideoReceivedRewardEvent(const std::string& adUnitId,
                                            const Sdks::Mediation::Reward& reward, AdInfoPtr adInfo);

private:
    void OnSdkInitializedEvent();
    // The format rotates over its alternative units (read now, as the manager may change it).
    static bool Rotates();
    void CheckAutoRetriesDisabling();
    // Builds the SDK listeners once, on a weak handle of this controller; false while no shared_ptr
    // holds it.
    bool MakeListeners();
    void RemoveAllListeners();

    std::string _amazonAdUnitId;
    std::vector<std::string> _adUnitIds;
    std::string _loadedAdUnitId;
    std::shared_ptr<BaseMaxInterpreter> _instance;
    std::shared_ptr<BaseAmazonInterpreter> _amazonInstance;

    System::Action<> _initializationCallback;
    Sdks::Mediation::Callbacks::InitListener _initializedListener;
    Sdks::Mediation::Callbacks::AdListener _loadedListener;
    Sdks::Mediation::Callbacks::LoadFailedListener _loadFailedListener;
    Sdks::Mediation::Callbacks::AdListener _shownListener;
    Sdks::Mediation::Callbacks::AdListener _impressionListener;
    Sdks::Mediation::Callbacks::AdListener _clickedListener;
    Sdks::Mediation::Callbacks::DisplayFailedListener _displayFailedListener;
    Sdks::Mediation::Callbacks::AdListener _hiddenListener;
    Sdks::Mediation::Callbacks::RewardListener _rewardListener;
};

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
