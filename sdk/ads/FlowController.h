// The price-floor flow of one ad format: it hears the format's fills, failures and shows and hands an
// eCPM ceiling and floor for the next request to the setters its controller gives it. It keeps one best
// fill per flow session (fills closer together than the out-of-session limit) across runs in the
// preference store, and starts a new session from their mean. Owned by the format's controller; it adds
// its pause and remote-configuration listeners when built and removes them when destroyed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Action.h"
#include "runtime/Dictionary.h"
#include "sdk/ads/AdType.h"
#include "sdk/ads/FlowConfig.h"
#include "sdk/ads/FlowFillData.h"

namespace Zorv::Ostrel::Monetization::Internal {

class FlowController {
public:
    using PriceSetter = System::Action<double>;
    using ManualFlowSetter = System::Action<bool>;

    // The ceiling reference before any fill and after a reset, in dollars per thousand impressions.
    static constexpr double CEILING_ECPM_RESET_VALUE = 1000.0;
    static constexpr double INITIAL_CEILING_REFERENCE_ECPM = CEILING_ECPM_RESET_VALUE;
    // The history keeps this many values (the newest session's best included).
    static constexpr std::size_t MAX_FILL_HISTORY = 11;

    // The banner passes all three setters; the interstitial and rewarded controllers pass an empty
    // manual-flow setter. Reads the settings and the stored state and sends a first ceiling and floor.
    FlowController(AdType adType, PriceSetter ceilingSetter, PriceSetter floorSetter,
                   ManualFlowSetter manualFlowSetter = {});
    ~FlowController();
    FlowController(const FlowController&) = delete;
    FlowController& operator=(const FlowController&) = delete;

    // A fill arrived; `revenue` is the impression's revenue in dollars.
    void OnAdLoaded(const std::string& adId, const std::string& networkName, double revenue);
    // A load failed; `failCount` counts the consecutive failures, this one included.
    void OnAdFailedToLoad(int failCount);
    // The fill with this id was shown, or failed to play.
    void OnAdShown(const std::string& adId);

    // A floor follows the first fill: the banner then turns the mediation's own refresh off.
    bool FloorStepIsActive() const { return _flowConfig.GetMinimumFloorFactorForIndex(0) > 0.0f; }
    double GetCeilingReferenceECPM() const { return _ceilingReferenceECPM; }
    AdType Type() const { return _adType; }

    // Whole seconds from the Unix epoch to the runtime clock's UTC now, truncated.
    static std::int64_t SecondsSinceEpoch();

private:
    void SetFlowConfig();
    void OnFetchCompleted(bool succeeded);
    void OnPause(bool paused);
    void SetLatestData();
    void SaveLatestData();
    void SetCeilingECPM(double ecpm);
    void SetFloorECPM(double ecpm, int failIndex);
    void RegisterFill(const FlowFillData& fill);
    const FlowFillData* CheckLoadData();
    void RegisterMaxFill(double ecpm);
    double MaxFillMean() const;

    AdType _adType;
    FlowConfig _flowConfig;
    std::int64_t _timeStamp = 0;
    std::int64_t _initTime = 0;
    double _averageMaxFillECPM = CEILING_ECPM_RESET_VALUE;
    double _ceilingReferenceECPM = CEILING_ECPM_RESET_VALUE;
    double _floorReferenceECPM = 0.0;
    double _floorECPMFactor = 0.0;
    bool _firstFillRegistered = false;
    std::vector<double> _maxFillData;
    System::Dictionary<std::string, std::int32_t> _networkRequestCounts;
    System::Dictionary<std::string, FlowFillData> _filledAdData;
    std::string _logTag;
    std::string _ecpmPrefKey;
    std::string _timePrefKey;
    std::string _maxFillDataPrefKey;
    PriceSetter _ceilingSetter;
    PriceSetter _floorSetter;
    ManualFlowSetter _manualFlowSetter;
    bool _fetchListenerAdded = false;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
