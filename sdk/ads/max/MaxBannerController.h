// The bottom banner on the "max" mediation: fills the banner base's SDK slots through the mediation
// interpreter (placing and sizing the view, refresh, adaptive-size, manual-flow and price settings as banner
// extra parameters) and turns the SDK's banner callbacks into the base's handlers. Made by MaxAdManager
// with std::make_shared; its SDK subscriptions hold it weakly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/Action.h"
#include "runtime/TypeRegistration.h"
#include "sdk/ads/BaseBannerController.h"

namespace Sdks::Mediation {
struct AdInfo;
struct ErrorInfo;
}  // namespace Sdks::Mediation

namespace Zorv::Ostrel::Monetization::Internal {
class BaseAmazonInterpreter;
}

namespace Zorv::Ostrel::Monetization::Internal::Max {

class BaseMaxInterpreter;

class MaxBannerController : public BaseBannerController {
    RT_CLASS(MaxBannerController);

public:
    // The banner's top-left corner in density-independent pixels from the safe area's top left.
    struct Position {
        float x = 0.0f;
        float y = 0.0f;
    };

    MaxBannerController(std::shared_ptr<BaseMaxInterpreter> instance,
                        std::shared_ptr<BaseAmazonInterpreter> amazonInstance);
    ~MaxBannerController() override;

    // The unit the next create, load and price settings go to: the units rotate with each failed load.
    const std::string& activeAdUnitId() const;

protected:
    bool InitializedInternal() const override;
    void SetInitializationEventInternal(System::Action<> callback) override;
    void OnInitialized() override;
    void SetEventsInternal() override;
    void UnsetEventsInternal() override;
    void CreateInternal() override;
    void DestroyInternal() override;
    void LoadInternal() override;
    void ShowInternal() override;
    void HideInternal() override;
    void SetCeilingInternal(double ecpm) override;
    void SetFloorInternal(double ecpm) override;
    void SetManualFlowInternal(bool manual) override;
    // 0 between the units of one round; after each full round 2^min(rounds, 7) + 5 seconds.
    float GetRetryIntervalInternal() override;
    void SetRefreshRateInternal(int seconds) override;

    // Where the banner goes when the remote shift range is not 0; also sets the banner's width.
    Position CalculateBannerPosition();

    const std::vector<std::string>& AdUnitIds() const { return _adUnitIds; }
    const std::string& LoadedAdUnitId() const { return _loadedAdUnitId; }
    const std::string& AmazonAdUnitId() const { return _amazonAdUnitId; }

private:
    using AdInfoPtr = std::shared_ptr<const Sdks::Mediation::AdInfo>;

    void OnBannerLoadedEvent(const std::string& adUnitId, AdInfoPtr adInfo);
    void OnBannerImpressionTrackedEvent(const std::string& adUnitId, AdInfoPtr adInfo);
    void OnBannerFailedEvent(const std::string& adUnitId, const Sdks::Mediation::ErrorInfo& error);
    void OnBannerClickedEvent(const std::string& adUnitId, AdInfoPtr adInfo);
    void OnBannerCollapsedEvent(const std::string& adUnitId, AdInfoPtr adInfo);
    void OnBannerExpandedEvent(const std::string& adUnitId, AdInfoPtr adInfo);

    void SetAdaptiveBanner();
    void CheckAutoRetriesDisabling();
    // The SDK's density, or 1 when it is not a usable divisor.
    static float ScreenDensity();

    std::shared_ptr<BaseMaxInterpreter> _instance;
    std::shared_ptr<BaseAmazonInterpreter> _amazonInstance;
    // The banner's bidding slot (the leaderboard slot on a tablet when one is set). Kept, but the bid
    // answer goes to the last mediation unit, where the mediation SDK looks for it.
    std::string _amazonAdUnitId;
    // Never empty.
    std::vector<std::string> _adUnitIds;
    std::string _loadedAdUnitId;
    bool _manualFlow = false;

    // The SDK subscriptions, made once the controller is shared-owned, kept to take them out again.
    using AdListener = System::Action<const std::string&, AdInfoPtr>;
    using LoadFailedListener = System::Action<const std::string&, const Sdks::Mediation::ErrorInfo&>;
    bool _subscribed = false;
    AdListener _loadedListener;
    AdListener _impressionListener;
    LoadFailedListener _failedListener;
    AdListener _clickedListener;
    AdListener _collapsedListener;
    AdListener _expandedListener;
    System::Action<> _initializationListener;
};

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
