// The mediation stand-in's state and behaviour behind the MediationSdk, Utils and TestControl facades:
// units per format with their parameters and loaded ads, the banners with their views, the open
// full-screen creative, the recorded calls and the test settings. Main thread only; one shared instance,
// dropped by Reset.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "runtime/Object.h"
#include "sdks/mediation/AdFormat.h"
#include "sdks/mediation/AdInfo.h"
#include "sdks/mediation/ErrorInfo.h"
#include "sdks/mediation/LoadSettings.h"
#include "sdks/mediation/TestControl.h"

namespace Engine {
class GameObject;
}

namespace Sdks::Mediation::Internal {

class CreativeScreens;

class SdkCore {
public:
    static constexpr std::size_t CALL_LOG_LIMIT = 1000;
    static constexpr double DEFAULT_INIT_LATENCY = 0.3;
    static constexpr double INTERSTITIAL_CLOSE_DELAY = 2.0;
    static constexpr double DEFAULT_REWARD_SECONDS = 5.0;
    static constexpr double DEFAULT_REFRESH_SECONDS = 30.0;

    // Parameters and loaded ads of one unit of one format.
    struct Unit {
        std::map<std::string, std::string> extras;
        std::map<std::string, System::Object> localExtras;
        // Token of the load in flight (0: none); an answer whose token is not current is dropped.
        std::uint64_t pendingLoad = 0;
        std::shared_ptr<const AdInfo> ready;
        double readyAtRealtime = 0.0;
        int fills = 0;
        std::optional<double> lastEcpm;
        std::string state = "idle";
    };
    struct Banner {
        std::optional<int> positionCode;
        float customX = 0.0f;
        float customY = 0.0f;
        std::string placement;
        std::optional<int> widthDp;
        bool shown = false;
        bool autoRefresh = true;
        std::shared_ptr<const AdInfo> creative;
        bool creativeDisplayed = false;
        double shownSecondsSinceLoad = 0.0;
        int loads = 0;
        Engine::Ref<Engine::GameObject> view;
    };
    // The full-screen creative on screen.
    struct Showing {
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        std::shared_ptr<const AdInfo> info;
        double shownAtRealtime = 0.0;
        bool rewardGranted = false;
        std::uint64_t token = 0;
    };

    static SdkCore& Shared();
    // Drops the state, the settings, the views and the pending callbacks.
    static void Reset();

    SdkCore();
    ~SdkCore();

    // One frame of the SDK's timers, from the delivery object's Update.
    void Advance();

    // Records the call (and writes it when verbose logging is on).
    void Record(const std::string& entry);

    // --- SDK calls
    void SetHasUserConsent(bool value);
    void SetSdkKey(const std::string& sdkKey);
    void SetMuted(bool value);
    void InitializeSdk(const std::vector<std::string>& adUnitIds);
    bool IsInitialized() const { return _initialized; }
    void SetCreativeDebuggerEnabled(bool value);
    void SetVerboseLogging(bool value);
    void OpenTestPanel();
    void SetExtraParameter(const std::string& key, const std::string& value);

    void CreateBanner(const std::string& adUnitId, std::optional<int> positionCode, float x, float y,
                      const std::string& placement);
    void SetBannerPlacement(const std::string& adUnitId, const std::string& placement);
    void DestroyBanner(const std::string& adUnitId);
    void LoadBanner(const std::string& adUnitId);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);
    void SetBannerWidth(const std::string& adUnitId, int widthDp);
    void SetBannerAutoRefresh(const std::string& adUnitId, bool enabled);

    void SetUnitExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& key,
                               const std::string& value);
    void SetUnitLocalExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& key,
                                    const System::Object& value);
    bool IsReady(AdFormat format, const std::string& adUnitId);
    void LoadFullscreen(AdFormat format, const std::string& adUnitId);
    void ShowFullscreen(AdFormat format, const std::string& adUnitId, const std::string& placement,
                        const std::string& customData);

    // --- utilities
    float ScreenDensity() const;
    bool IsTablet() const;

    // --- test control
    struct Settings {
        std::map<AdFormat, LoadSettings> formats;
        std::map<std::string, LoadSettings> units;
        std::map<AdFormat, int> failLoads;
        std::map<AdFormat, ErrorInfo> failLoadError;
        std::map<AdFormat, bool> failShowKeepReady;
        TestControl::RewardTiming rewardTiming = TestControl::RewardTiming::AtTimer;
        double rewardAfterCloseSeconds = 0.0;
        double rewardSeconds = DEFAULT_REWARD_SECONDS;
        std::map<AdFormat, std::optional<double>> autoCloseSeconds;
        std::optional<double> initLatency = DEFAULT_INIT_LATENCY;
        int omitAdInfo = 0;
        std::optional<float> density;
        std::optional<bool> tablet;
        std::optional<double> expirySeconds;
    };
    Settings& TestSettings() { return _settings; }
    void Seed(AdFormat format, std::uint64_t seed) { _random[format].seed(seed); }
    bool CloseShowing(bool skip);
    // Press the open creative's buttons as a tap would; false when not on screen.
    bool TapCloseButton();
    bool TapSkipButton();
    bool ClickCreative(const std::string& bannerAdUnitId);
    const std::deque<std::string>& CallLog() const { return _callLog; }
    const std::map<std::string, std::string>& SdkExtras() const { return _sdkExtras; }
    const Unit* FindUnit(AdFormat format, const std::string& adUnitId) const;
    const Banner* FindBanner(const std::string& adUnitId) const;
    bool SdkKeySet() const { return _sdkKeySet; }
    bool HasUserConsent() const { return _hasUserConsent; }
    bool Muted() const { return _muted; }
    bool CreativeDebugger() const { return _creativeDebugger; }
    bool Verbose() const { return _verbose; }
    // The banner's view rectangle in dp from the safe area's top left: x, y, width, height.
    std::vector<float> BannerRect(const Banner& banner, const Unit* unit) const;
    // The next `omitAdInfo` callbacks get null in place of `info`.
    std::shared_ptr<const AdInfo> TakeInfoForCallback(std::shared_ptr<const AdInfo> info);
    std::vector<std::string> VisibleCreatives() const;
    // Every line the test panel shows.
    std::vector<std::string> PanelLines() const;

private:
    Unit& UnitOf(AdFormat format, const std::string& adUnitId);
    LoadSettings Effective(AdFormat format, const std::string& adUnitId) const;
    // Decides the answer of a load now; the ad info when it fills, else the error.
    std::shared_ptr<AdInfo> DrawFill(AdFormat format, const std::string& adUnitId, Unit& unit,
                                     ErrorInfo& error);
    void StartBannerLoad(const std::string& adUnitId);
    void DisplayBannerCreative(const std::string& adUnitId, Banner& banner);
    void ExpireIfDue(Unit& unit);
    void GrantReward(std::uint64_t token, const std::string& adUnitId, std::shared_ptr<const AdInfo> info);
    double RefreshSeconds(const Unit& unit) const;

    bool _hasUserConsent = false;
    bool _sdkKeySet = false;
    bool _muted = false;
    bool _initialized = false;
    bool _initStarted = false;
    bool _creativeDebugger = false;
    bool _verbose = false;
    std::map<std::string, std::string> _sdkExtras;
    std::map<AdFormat, std::map<std::string, Unit>> _units;
    std::map<std::string, Banner> _banners;
    std::optional<Showing> _showing;
    std::uint64_t _nextToken = 1;
    int _creativeCounter = 0;
    std::deque<std::string> _callLog;
    Settings _settings;
    // One per format, so scripting one format's fills leaves the others' draws alone.
    std::map<AdFormat, std::mt19937_64> _random{{AdFormat::Banner, std::mt19937_64{1}},
                                                {AdFormat::Interstitial, std::mt19937_64{1}},
                                                {AdFormat::Rewarded, std::mt19937_64{1}}};
    double _lastAdvanceRealtime = -1.0;
    std::unique_ptr<CreativeScreens> _screens;
};

}  // namespace Sdks::Mediation::Internal
