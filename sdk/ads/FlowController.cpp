/*
 * Steers the price ceiling and floor of one ad format from its fills, failures and stored history.
 * A fill goes through OnAdLoaded to RegisterFill, which looks up the best fill still waiting to be
 * shown, sends the floor and then the ceiling, and enters the new fill in the session history. Two
 * times steer this: _initTime opens the in-session window after which a fill resets the ceiling,
 * and _timeStamp, saved on pause, tells the next load whether the session goes on. The settings
 * must be read before the stored state, because the session limit and the ceiling factor come from
 * them.
 */
#include "sdk/ads/FlowController.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/PlayerPrefs.h"
#include "runtime/Clock.h"
#include "runtime/DateTime.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/TimeSpan.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/Log.h"
#include "sdk/data/OstrelJson.h"

namespace Zorv::Ostrel::Monetization::Internal {

namespace {

using Core::Log;
using Core::LogLevel;
using Engine::PlayerPrefs;
using GameData::RemoteConfigManager;
using Tools::Internal::ListenerControlExtensions;

// A price no product can exceed: the setters never see an endless value.
double Saturated(double price) { return std::isfinite(price) ? price : std::numeric_limits<double>::max(); }

// The stored history: the finite, non-negative values of the comma-separated text in order, the last
// MAX_FILL_HISTORY of them. Anything else is skipped with one warning.
std::vector<double> ReadFillHistory(std::string_view text, const std::string& logTag) {
    std::vector<double> values;
    bool skipped = false;
    std::size_t start = 0;
    // The comparison includes the end of the text so that the field after the last comma is read
    // too. For "4,12.5" the start moves from 0 to 2 to 7, and 7 is past the size of 6.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view field = text.substr(start, comma - start);
        start = comma + 1;
        // Empty fields, as in "12,,8,", are passed over without the warning.
        if (field.empty()) continue;
        double value = 0.0;
        if (System::Number::TryParse(field, value) && std::isfinite(value) && value >= 0.0) {
            values.push_back(value);
        } else {
            skipped = true;
        }
    }
    if (skipped) Log::Warning(logTag, "Stored max fill ecpms hold a value that is no price; it is skipped");
    if (values.size() > FlowController::MAX_FILL_HISTORY) {
        Log::Warning(logTag, "Stored max fill ecpms hold more values than kept; the oldest are dropped");
        // Dropping from the front keeps the newest values: of 15 stored values the first 4 go.
        values.erase(values.begin(),
                     values.end() - static_cast<std::ptrdiff_t>(FlowController::MAX_FILL_HISTORY));
    }
    return values;
}

// A missing or unreadable time gives 0, the Unix epoch, so the elapsed time is decades and a new
// session starts.
std::int64_t ReadStoredTime(const std::string& key, const std::string& logTag) {
    const std::string text = PlayerPrefs::GetString(key, "0");
    std::int64_t seconds = 0;
    if (System::Number::TryParse(text, seconds)) return seconds;
    Log::Warning(logTag, "Stored impression time is no number; it counts as 0");
    return 0;
}

// The default text "1000" has to match CEILING_ECPM_RESET_VALUE, which an unreadable value falls
// back to.
double ReadStoredReference(const std::string& key, const std::string& logTag) {
    const std::string text = PlayerPrefs::GetString(key, "1000");
    double reference = 0.0;
    if (System::Number::TryParse(text, reference) && std::isfinite(reference) && reference >= 0.0)
        return reference;
    Log::Warning(logTag, "Stored ceiling reference ecpm is no price; the reset value is used");
    return FlowController::CEILING_ECPM_RESET_VALUE;
}

// now - then without overflow (a stored time may be any 64-bit number).
std::int64_t SecondsBetween(std::int64_t then, std::int64_t now) {
    std::int64_t elapsed = 0;
    if (!__builtin_sub_overflow(now, then, &elapsed)) return elapsed;
    // The subtraction overflows upward when the earlier time is negative and downward otherwise,
    // so the sign of `then` picks the end to stop at.
    return then < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// Writes the form that ReadFillHistory reads, oldest value first: 4 and 12.5 become "4,12.5".
std::string JoinHistory(const std::vector<double>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ',';
        System::Number::AppendTo(text, values[i]);
    }
    return text;
}

}  // namespace

FlowController::FlowController(AdType adType, PriceSetter ceilingSetter, PriceSetter floorSetter,
                               ManualFlowSetter manualFlowSetter)
    : _adType(adType),
      _flowConfig(std::nullopt, std::string()),
      _logTag("ADS_FLOW_" + AdTypeName(adType)),
      _ecpmPrefKey("OST.FlowECPM." + AdTypeName(adType)),
      _timePrefKey("OST.FlowTime." + AdTypeName(adType)),
      _maxFillDataPrefKey("OST.FlowFillData." + AdTypeName(adType)),
      _ceilingSetter(std::move(ceilingSetter)),
      _floorSetter(std::move(floorSetter)),
      _manualFlowSetter(std::move(manualFlowSetter)) {
    // Replaces the default settings from the initialiser list. It has to run before SetLatestData,
    // which needs the session limit and the ceiling factor.
    SetFlowConfig();
    if (!RemoteConfigManager::FetchStatus().has_value()) {
        RemoteConfigManager::AddFetchListener(
            System::Action<bool>(RT_METHOD(this, FlowController, OnFetchCompleted)));
        // Remembered so that the destructor removes this listener just when it was added.
        _fetchListenerAdded = true;
    }
    RemoteConfigManager::AddPeriodicFetchListener(
        System::Action<>(RT_METHOD(this, FlowController, SetFlowConfig)));
    SetLatestData();
    Core::BaseMonoManager::AddPauseListener(System::Action<bool>(RT_METHOD(this, FlowController, OnPause)));
}

FlowController::~FlowController() {
    // The actions are built from the same object and methods as in the constructor. A listener
    // left behind would let a later event call a destroyed flow.
    Core::BaseMonoManager::RemovePauseListener(
        System::Action<bool>(RT_METHOD(this, FlowController, OnPause)));
    RemoteConfigManager::RemovePeriodicFetchListener(
        System::Action<>(RT_METHOD(this, FlowController, SetFlowConfig)));
    if (_fetchListenerAdded) {
        RemoteConfigManager::RemoveFetchListener(
            System::Action<bool>(RT_METHOD(this, FlowController, OnFetchCompleted)));
    }
}

std::int64_t FlowController::SecondsSinceEpoch() {
    return (System::Clock::UtcNowTicks() - System::DateTime::UnixEpochTicks) /
           System::TimeSpan::TicksPerSecond;
}

// Sends no price. _floorECPMFactor also keeps the factor of the last floor sent, so the next
// failure is still judged by that one.
void FlowController::SetFlowConfig() {
    _flowConfig = FlowConfig(_adType);
    if (!_manualFlowSetter.IsNull())
        ListenerControlExtensions::SafeInvoke(_manualFlowSetter, FloorStepIsActive());
}

// A failed fetch leaves the settings in use as they are.
void FlowController::OnFetchCompleted(bool succeeded) {
    if (succeeded) SetFlowConfig();
}

void FlowController::OnPause(bool paused) {
    if (paused) {
        SaveLatestData();
    } else {
        SetLatestData();
    }
}

// Runs at construction and at each resume. The history in memory can be discarded and read again
// because the pause before a resume has saved it.
void FlowController::SetLatestData() {
    const std::int64_t now = SecondsSinceEpoch();
    _maxFillData = {};
    std::string storedFills;
    if (PlayerPrefs::HasKey(_maxFillDataPrefKey)) {
        storedFills = PlayerPrefs::GetString(_maxFillDataPrefKey, "");
        _maxFillData = ReadFillHistory(storedFills, _logTag);
        // An empty history leaves the average as it was, which is the reset value of 1000 in a
        // first run.
        if (!_maxFillData.empty()) _averageMaxFillECPM = MaxFillMean();
    }

    const std::int64_t elapsed = SecondsBetween(ReadStoredTime(_timePrefKey, _logTag), now);
    // The limit itself already counts as a new session: with the default of 7200 seconds, 7199
    // continues and 7200 does not.
    if (static_cast<double>(elapsed) < static_cast<double>(_flowConfig.GetOutSessionTimeLimit())) {
        // The same flow session: the stored reference only replaces one still at the reset value.
        if (_ceilingReferenceECPM > 999.0) {
            // A stored 12.5 gives a ceiling of 62.5 at the default factor. Restoring also opens a
            // new in-session window, while a lower reference in memory keeps its ceiling and
            // window.
            SetCeilingECPM(ReadStoredReference(_ecpmPrefKey, _logTag));
            SetFloorECPM(0.0, 0);
            _initTime = now;
        }
        // The last history entry now stands for this session, so the next fill competes with it
        // instead of adding an entry.
        _firstFillRegistered = true;
    } else {
        // A new session starts from the mean of the past bests, and its first fill will append to
        // the history.
        _initTime = now;
        _firstFillRegistered = false;
        SetCeilingECPM(_averageMaxFillECPM);
        SetFloorECPM(0.0, 0);
    }

    if (Log::CompareLevel(LogLevel::Info)) {
        Log::Info(_logTag,
                  "Time passed after last impression: " + System::Number::ToString(elapsed / 60) + "mins");
        Log::Info(_logTag, "Max fill ecpms loaded: " + storedFills +
                               "(avg=" + System::Number::ToString(_averageMaxFillECPM) + ")");
        Log::Info(_logTag, "Highest fill ecpm loaded: " + System::Number::ToString(_ceilingReferenceECPM));
    }
}

void FlowController::SaveLatestData() {
    // An empty history is not written, so it cannot wipe a stored one.
    if (!_maxFillData.empty()) PlayerPrefs::SetString(_maxFillDataPrefKey, JoinHistory(_maxFillData));
    // Before any fill of this run the stored time is the last real fill's, which the next resume needs.
    if (_timeStamp != 0) PlayerPrefs::SetString(_timePrefKey, System::Number::ToString(_timeStamp));
    PlayerPrefs::SetString(_ecpmPrefKey, System::Number::ToString(_ceilingReferenceECPM));
    Log::Info(_logTag, "Latest impression data is saved.");
}

// The reference is kept without the factor, so saving and restoring it does not multiply twice.
// With the defaults, 10 gives a ceiling of 50, and 0.01 gives the minimum of 0.25.
void FlowController::SetCeilingECPM(double ecpm) {
    _ceilingReferenceECPM = ecpm;
    const double ceiling = Saturated(std::max(static_cast<double>(_flowConfig.GetCeilingFactor()) * ecpm,
                                              static_cast<double>(_flowConfig.GetMinimumCeiling())));
    ListenerControlExtensions::SafeInvoke(_ceilingSetter, ceiling);
    Log::Info(_logTag, "ECPM ceiling is set to " + System::Number::ToString(ceiling));
}

// Keeps the unmultiplied price, so that later failures apply their own factor to the same base.
void FlowController::SetFloorECPM(double ecpm, int failIndex) {
    _floorReferenceECPM = ecpm;
    const float factor = _flowConfig.GetMinimumFloorFactorForIndex(failIndex);
    _floorECPMFactor = factor;
    const double floor = Saturated(ecpm * static_cast<double>(factor));
    ListenerControlExtensions::SafeInvoke(_floorSetter, floor);
    Log::Info(_logTag, "ECPM floor is set to " + System::Number::ToString(floor));
}

void FlowController::OnAdLoaded(const std::string& adId, const std::string& networkName, double revenue) {
    double ecpm = revenue * 1000.0;
    // Tested after the multiplication, since a finite revenue such as 1e308 becomes infinite here.
    if (!std::isfinite(ecpm) || ecpm < 0.0) {
        Log::Warning(_logTag, "A fill's revenue is no price; it counts as 0");
        ecpm = 0.0;
    }
    FlowFillData fill;
    fill.ID = adId;
    fill.Network = networkName;
    fill.ECPM = ecpm;
    // The fill must be in the map before RegisterFill runs, because CheckLoadData dereferences the
    // best entry and needs at least one.
    _filledAdData.Set(adId, fill);
    _timeStamp = SecondsSinceEpoch();
    RegisterFill(fill);
}

void FlowController::RegisterFill(const FlowFillData& fill) {
    const FlowFillData best = *CheckLoadData();
    const std::int64_t now = SecondsSinceEpoch();
    // A fill exactly at the limit still belongs to the window.
    if (now - _initTime > _flowConfig.GetInSessionTimeLimit()) {
        _initTime = now;
        Log::Info(_logTag, "Reset max ecpm limits due to in session time limit.");
        // The floor was already sent by CheckLoadData and stays based on the best fill; just the
        // ceiling is reset.
        SetCeilingECPM(CEILING_ECPM_RESET_VALUE);
    } else {
        Log::Info(_logTag,
                  "Filled max ecpm is: " + System::Number::ToString(best.ECPM) + " (" + best.Network + ")");
        SetCeilingECPM(best.ECPM);
    }
    // The history takes this fill and not the best one, which may have been waiting since earlier.
    RegisterMaxFill(fill.ECPM);
}

// Requires a non-empty map. The result points into the map, so the caller copies it at once.
const FlowFillData* FlowController::CheckLoadData() {
    _networkRequestCounts.Clear();
    for (const auto& cap : _flowConfig.GetNetworkHardCaps()) _networkRequestCounts.Set(cap.Key, 0);
    const FlowFillData* best = nullptr;
    // Strictly higher only: among equal fills the first in the map's order stays the best.
    for (const auto& entry : _filledAdData) {
        if (best == nullptr || entry.Value.ECPM > best->ECPM) best = &entry.Value;
    }
    SetFloorECPM(best->ECPM, 0);
    return best;
}

// Keeps one value per session at the back of the history. An equal fill rewrites the same value; a
// session without any history falls through to the append.
void FlowController::RegisterMaxFill(double ecpm) {
    if (_firstFillRegistered && !_maxFillData.empty()) {
        const double previous = _maxFillData.back();
        if (ecpm < previous) return;
        _maxFillData.back() = ecpm;
        Log::Info(_logTag, "Updated latest max fill ecpm: " + System::Number::ToString(ecpm) + " vs " +
                               System::Number::ToString(previous));
        Log::Info(_logTag, "New average ecpm of max fills: " + System::Number::ToString(MaxFillMean()));
        return;
    }
    _firstFillRegistered = true;
    while (_maxFillData.size() >= MAX_FILL_HISTORY) _maxFillData.erase(_maxFillData.begin());
    _maxFillData.push_back(ecpm);
    Log::Info(_logTag, "Registered a new max fill ecpm: " + System::Number::ToString(ecpm));
    Log::Info(_logTag, "New max fill ecpm array length: " + System::Number::ToString(_maxFillData.size()));
    Log::Info(_logTag, "New average ecpm of max fills: " + System::Number::ToString(MaxFillMean()));
}

// For 4 and 12.5 the mean goes from 4 to 4 + 8.5 / 2 = 8.25. An empty history gives 0, so
// SetLatestData checks for that first.
double FlowController::MaxFillMean() const {
    // A running mean: a sum of large prices could overflow where their mean does not.
    double mean = 0.0;
    double count = 0.0;
    for (const double value : _maxFillData) {
        count += 1.0;
        mean += (value - mean) / count;
    }
    return mean;
}

void FlowController::OnAdFailedToLoad(int failCount) {
    // Without a floor in force a failure means the ceiling was too low: lift it first.
    if (!(_floorECPMFactor > 0.0)) SetCeilingECPM(CEILING_ECPM_RESET_VALUE);
    // With factors 1.2, 0.8 and 0.5 after a fill of 10, the floor goes from 12 to 8, 5 and 0. The
    // fourth failure then finds factor 0 and lifts the ceiling.
    SetFloorECPM(_floorReferenceECPM, failCount);
}

// Removing the fill takes it out of the choice of the best one. An unknown id changes nothing and
// is logged with the fills still waiting.
void FlowController::OnAdShown(const std::string& adId) {
    if (_filledAdData.Remove(adId)) return;
    std::string registered;
    // Serialising is for the message alone, so a failure there is turned into text and does not
    // reach the caller.
    try {
        registered = Tools::OstrelJson::Serialize(_filledAdData);
    } catch (...) {
        registered = "(unreadable: " + System::ExceptionText(std::current_exception()) + ")";
    }
    Log::Error(_logTag,
               "An ad with unregistered ID is being shown: " + adId + ". Registered ad data: " + registered);
}

}  // namespace Zorv::Ostrel::Monetization::Internal
