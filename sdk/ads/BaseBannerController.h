// The mediation-independent half of the bottom banner; a mediation adapter fills the SDK slots and calls
// the protected handlers on the main thread. One bit set merges every reason the banner must not exist
// (network, landscape, switched off, the callers' destroy) or must not show (the callers' hide); each
// step first sizes the bottom strip for it. Held by std::shared_ptr: its listeners hold it weakly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ScreenOrientation.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/routine/RoutineHandle.h"
#include "runtime/Action.h"
#include "runtime/TypeRegistration.h"
#include "sdk/ads/IBannerController.h"

namespace Zorv::Ostrel::Monetization {
class BottomArea;
}

namespace Zorv::Ostrel::Monetization::Internal {

class FlowController;

class BaseBannerController : public IBannerController,
                             public std::enable_shared_from_this<BaseBannerController> {
public:
    // Why the banner may not exist (the low four bits) or may not be seen (ManualHide). Declared in this
    // order with no name preferred, so the flags text reads 16 as "ManualHide" and 31 as
    // "Destroy, ManualHide".
    enum class BannerBlocker : std::int32_t {
        None = 0,
        Network = 1,
        Orientation = 2,
        Deactivate = 4,
        ManualDestroy = 8,
        ManualHide = 16,
        // Any of these: the banner must not exist.
        Destroy = 15,
        // Any of these: the bottom strip goes too (a lost network alone keeps it for the penalty skin).
        NoSafeArea = 14,
        Hide = 16,
        NoBannerArea = 16,
    };
    RT_NESTED_ENUM(BannerBlocker);

    friend constexpr BannerBlocker operator|(BannerBlocker a, BannerBlocker b) {
        return static_cast<BannerBlocker>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
    }
    friend constexpr BannerBlocker operator&(BannerBlocker a, BannerBlocker b) {
        return static_cast<BannerBlocker>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
    }
    friend constexpr BannerBlocker operator~(BannerBlocker a) {
        return static_cast<BannerBlocker>(~static_cast<std::int32_t>(a));
    }

    ~BaseBannerController() override;
    BaseBannerController(const BaseBannerController&) = delete;
    BaseBannerController& operator=(const BaseBannerController&) = delete;

    // Called once by the ad manager right after it created the controller: hooks connectivity and
    // orientation (applied at once), then waits for the SDK. Never throws.
    void Initialize();

    // Idempotent. Does nothing until the SDK is initialized (no flow exists before); takes over the
    // callers' wishes from BannerPlaceholder's shared flags.
    void Activate() override;
    // Idempotent. Writes the callers' wishes back to the shared flags and destroys the banner.
    void Deactivate() override;
    // 0 while the banner may not exist, else the loaded revenue per thousand impressions.
    double LoadedAdEcpm() const override;

    // Asked to show, not hidden or destroyed since, and an ad was on screen.
    bool OnScreen() const override { return _isOnScreen; }
    void Create() override;
    void Destroy() override;
    void Show() override;
    void Hide() override;

    // Any bit of Destroy set.
    bool IsDestroyed() const;
    // ManualHide set.
    bool IsHidden() const;
    BannerBlocker BlockerStatus() const { return _blockerStatus; }
    // The banner in banner pixels: 728x90 on tablets, else 320x48.
    static Engine::Vector2Int GetSize();

protected:
    // Makes the controller's bottom strip (needs the SDK canvas).
    BaseBannerController();

    // True while the SDK refreshes the banner itself; the controller's own reloads are then skipped.
    virtual bool AutoRefresh() const;
    virtual bool InitializedInternal() const = 0;
    // The SDK calls the callback once it is initialized.
    virtual void SetInitializationEventInternal(System::Action<> callback) = 0;
    virtual void OnInitialized();
    virtual void SetEventsInternal() = 0;
    virtual void UnsetEventsInternal() = 0;
    // The SDK's banner view: made (it starts loading), taken down, loaded again, shown, hidden.
    virtual void CreateInternal() = 0;
    virtual void DestroyInternal() = 0;
    virtual void LoadInternal() = 0;
    virtual void ShowInternal() = 0;
    virtual void HideInternal() = 0;
    virtual void SetCeilingInternal(double ecpm) = 0;
    virtual void SetFloorInternal(double ecpm) = 0;
    // true switches the SDK's own refresh off, for a reload the controller makes.
    virtual void SetManualFlowInternal(bool manual) = 0;
    // Seconds before the next try after a failed load: 2^min(failures, 7) + 5.
    virtual float GetRetryIntervalInternal();
    virtual void SetRefreshRateInternal(int seconds) = 0;

    // The SDK's events, delivered on the main thread. Shown means an ad was loaded into the banner.
    void OnBannerShown(const std::string& adID, const std::string& networkName, double revenue,
                       const std::string& message);
    void OnBannerImpressionTracked(float ecpm, std::uint64_t latencyMillis);
    void OnBannerFailedToLoad(const std::string& message);
    void OnBannerClicked(const std::string& networkName, const std::string& placementName,
                         const std::string& creativeId, double revenue);
    void OnBannerExpanded();
    void OnBannerCollapsed();
    void OnBannerExpired();
    void OnBannerClosed();
    void OnBannerLeavingApplication();

    // The controller's own blockers. Create and Destroy take bits within Destroy, Show and Hide only
    // ManualHide; any other bit makes them do nothing. Create and Show clear the bits and run their step
    // when all are set; Destroy and Hide set them and run theirs when not all are.
    void Create(BannerBlocker blocker);
    void Destroy(BannerBlocker blocker);
    void Show(BannerBlocker blocker);
    void Hide(BannerBlocker blocker);

    // The reload period from the banner settings, passed to the SDK when above 0.
    void SetRefreshRate();

private:
    bool HasAll(BannerBlocker bits) const { return (_blockerStatus & bits) == bits; }
    bool HasAny(BannerBlocker bits) const { return (_blockerStatus & bits) != BannerBlocker::None; }
    std::string Reason() const;
    double CeilingReference() const;
    void LogInfo(const std::string& message) const;

    void UpdateBottomArea();
    void ExecuteCreate();
    void ExecuteDestroy();
    void ExecuteShow();
    void ExecuteHide();
    void Load(float delaySeconds, bool forced);
    void LoadStep();
    void StopLoad();

    void OnConnectionChanged(bool reachable);
    void OnOrientationChanged(Engine::ScreenOrientation orientation, Engine::Vector2 screenSize);

    // A delegate of one of this controller's methods, holding it weakly when it is shared-owned.
    template <class... Args, class Method>
    System::Action<Args...> Bind(Method method);
    void RemoveListeners();

    std::shared_ptr<BottomArea> _bottomArea;
    bool _isActivated = false;
    // A create or load is in flight.
    bool _isRequesting = false;
    bool _isLoaded = false;
    bool _isOnScreen = false;
    // A reload was postponed because the banner is hidden.
    bool _preloadHide = false;
    int _refreshRate = 0;

protected:
    // Consecutive failed loads.
    int requestCount = 0;

private:
    float _preloadHideTimer = 0.0f;
    // The loaded ad's revenue per impression as the mediation reported it.
    float _loadedAdRevenue = 0.0f;
    BannerBlocker _blockerStatus = BannerBlocker::Deactivate | BannerBlocker::ManualHide;
    Engine::RoutineHandle _loadCoroutine;
    std::unique_ptr<FlowController> _flowController;

    // Kept to take them out again when the controller goes.
    System::Action<bool> _connectionListener;
    System::Action<Engine::ScreenOrientation, Engine::Vector2> _orientationListener;
    System::Action<> _fetchListener;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
