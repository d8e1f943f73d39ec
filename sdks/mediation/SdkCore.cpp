/*
 * Simulates a mediated ad SDK inside the engine: settings decide whether a load fills and at what
 * price, and the outcome comes back as callbacks. One shared SdkCore holds units per format and
 * id, banners per id, and at most one full-screen ad on show. Loads draw their result at once but
 * deliver it through CallbackDriver, with a token that tells the current request from a stale one.
 * Initialization has to complete before a load can fill, and a full-screen ad must be loaded
 * before it is shown. Advance drives the time-based parts: close buttons, banner layout, refresh
 * and the test panel.
 */
#include "sdks/mediation/SdkCore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "runtime/TypeInfo.h"
#include "sdks/mediation/CallbackDriver.h"
#include "sdks/mediation/Callbacks.h"
#include "sdks/mediation/CreativeScreens.h"
#include "sdks/mediation/Utils.h"

namespace Sdks::Mediation::Internal {
namespace {

constexpr const char* kDefaultNetwork = "StandIn Network";
constexpr const char* kNetworkPlacement = "standin-placement";
constexpr const char* kDefaultWaterfall = "Default";
constexpr const char* kDefaultAbTest = "Control";
// In seconds; DrawFill reports it as 500 in latencyMillis.
constexpr double kDefaultLatency = 0.5;
// Extra-parameter keys that DrawFill reads as the lowest and highest acceptable eCPM. A missing
// key, or text ParseNumber rejects, leaves that side without a limit.
constexpr const char* kFloorKey = "jC7Fp";
constexpr const char* kCeilingKey = "mCv4b";

// Returns the slot itself, not the object, so Shared can fill it and Reset can empty it.
SdkCore*& Instance() {
    // Never destroyed at exit: its views belong to the engine's world, which may be gone by then.
    static SdkCore* instance = nullptr;
    return instance;
}

// The one clock behind ad expiry, time on show and banner refresh; values are only comparable with
// each other, not with calendar time.
double Now() { return Engine::Time::RealtimeSinceStartup(); }

// Invariant-culture decimal text; nullopt when missing, unreadable or not finite.
std::optional<double> ParseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed: "1.5" parses, while "1,5" stops at the comma and " 2" fails
    // on the space. from_chars accepts "inf" and "nan", hence the finite check.
    if (error != std::errc() || rest != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Fixed decimals without locale influence, so 8.0 with two decimals gives "8.00". A value too long
// for the buffer, such as 1e70, yields "?" instead of cut-off digits.
std::string NumberText(double value, int decimals) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

// Shortest text that reads back as the same double, so 12.5 gives "12.5" and 20.0 gives "20".
std::string ShortNumber(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

// These names are spliced into log entries, for example "On" + "RewardedAd" + "AdLoadedEvent", so
// changing one changes the call log.
std::string FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "Banner";
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "RewardedAd";
    }
    return "";
}

// Price per thousand impressions, used when neither the format nor the unit settings give a usable
// list.
double DefaultEcpm(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return 0.5;
        case AdFormat::Interstitial:
            return 8.0;
        case AdFormat::Rewarded:
            return 15.0;
    }
    return 0.0;
}

// Takes what `from` sets over `into`; a value out of its range (a fill rate outside [0, 1], a negative or
// non-finite latency or eCPM) is left out, so the level below still answers.
void Merge(LoadSettings& into, const LoadSettings& from) {
    const auto finiteAtLeastZero = [](double value) { return std::isfinite(value) && value >= 0.0; };
    if (from.fillRate && finiteAtLeastZero(*from.fillRate) && *from.fillRate <= 1.0)
        into.fillRate = from.fillRate;
    if (from.latencySeconds && finiteAtLeastZero(*from.latencySeconds))
        into.latencySeconds = from.latencySeconds;
    // The price list is taken whole or not at all: {5, -1} leaves the list already in `into`. An
    // empty list is refused as well, because DrawFill indexes the last element.
    if (from.ecpm && !from.ecpm->empty() &&
        std::all_of(from.ecpm->begin(), from.ecpm->end(), finiteAtLeastZero)) {
        into.ecpm = from.ecpm;
    }
    // Text fields have no range check, so a value that is set but empty still replaces the lower
    // level.
    if (from.network) into.network = from.network;
    if (from.creative) into.creative = from.creative;
    if (from.waterfall) into.waterfall = from.waterfall;
    if (from.abTest) into.abTest = from.abTest;
}

// Joins both maps into one comma-separated line. Local extras can hold arbitrary objects, so only
// their type name is written, as in key=<Type>, or key=<null> when the object has no type.
std::string Parameters(const std::map<std::string, std::string>& extras,
                       const std::map<std::string, System::Object>& locals) {
    std::string text;
    for (const auto& [key, value] : extras) text += (text.empty() ? "" : ", ") + key + "=" + value;
    for (const auto& [key, value] : locals) {
        text += (text.empty() ? "" : ", ") + key + "=<" +
                (value.GetType() ? std::string(value.GetType()->Name()) : std::string("null")) + ">";
    }
    return text;
}

// --- delivery: each records the callback, then raises its chain.

void DeliverAd(std::string name, System::Chain<Callbacks::AdListener>& chain, const std::string& adUnitId,
               std::shared_ptr<const AdInfo> info) {
    // The core is looked up at delivery time rather than captured when posting, since Reset may
    // have replaced it in between.
    SdkCore& core = SdkCore::Shared();
    core.Record(name + "(" + adUnitId + ")");
    // The info passed on can be null when the settings ask for it to be omitted; the log entry is
    // written either way.
    chain.Invoke(adUnitId, core.TakeInfoForCallback(std::move(info)));
}

// Failures carry no AdInfo, so they don't use up the omitAdInfo count the way DeliverAd does.
void DeliverLoadFailed(AdFormat format, const std::string& adUnitId, const ErrorInfo& error) {
    SdkCore::Shared().Record("On" + FormatName(format) + "AdLoadFailedEvent(" + adUnitId + ", " +
                             std::to_string(error.code) + " " + error.message + ")");
    switch (format) {
        case AdFormat::Banner:
            Callbacks::OnBannerAdLoadFailed().Invoke(adUnitId, error);
            break;
        case AdFormat::Interstitial:
            Callbacks::OnInterstitialAdLoadFailed().Invoke(adUnitId, error);
            break;
        case AdFormat::Rewarded:
            Callbacks::OnRewardedAdLoadFailed().Invoke(adUnitId, error);
            break;
    }
}

// Rewarded breaks out to the final return, so the function returns a chain on every path; the two
// selectors below follow the same pattern.
System::Chain<Callbacks::AdListener>& LoadedChain(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return Callbacks::OnBannerAdLoaded();
        case AdFormat::Interstitial:
            return Callbacks::OnInterstitialAdLoaded();
        case AdFormat::Rewarded:
            break;
    }
    return Callbacks::OnRewardedAdLoaded();
}
System::Chain<Callbacks::AdListener>& RevenueChain(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return Callbacks::OnBannerAdRevenuePaid();
        case AdFormat::Interstitial:
            return Callbacks::OnInterstitialAdRevenuePaid();
        case AdFormat::Rewarded:
            break;
    }
    return Callbacks::OnRewardedAdRevenuePaid();
}
System::Chain<Callbacks::AdListener>& ClickedChain(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return Callbacks::OnBannerAdClicked();
        case AdFormat::Interstitial:
            return Callbacks::OnInterstitialAdClicked();
        case AdFormat::Rewarded:
            break;
    }
    return Callbacks::OnRewardedAdClicked();
}

// The id and error are captured by value because the posted lambda can outlive the caller's
// references. The delay is in seconds, like the latency passed for ordinary loads.
void PostLoadFailed(AdFormat format, const std::string& adUnitId, ErrorInfo error, double delay = 0.0) {
    CallbackDriver::Post([format, adUnitId, error] { DeliverLoadFailed(format, adUnitId, error); }, delay);
}

// Serves the two full-screen formats only; anything that isn't rewarded goes to the interstitial
// chain. The info may be the loaded ad's, or a bare one holding just unit, format and placement
// when nothing could be shown.
void PostDisplayFailed(AdFormat format, const std::string& adUnitId, ErrorInfo error,
                       std::shared_ptr<const AdInfo> info) {
    CallbackDriver::Post([format, adUnitId, error, info] {
        SdkCore& core = SdkCore::Shared();
        core.Record("On" + FormatName(format) + "AdDisplayFailedEvent(" + adUnitId + ", " +
                    std::to_string(error.code) + " " + error.message + ")");
        std::shared_ptr<const AdInfo> sent = core.TakeInfoForCallback(info);
        if (format == AdFormat::Rewarded) {
            Callbacks::OnRewardedAdDisplayFailed().Invoke(adUnitId, error, sent);
        } else {
            Callbacks::OnInterstitialAdDisplayFailed().Invoke(adUnitId, error, sent);
        }
    });
}

}  // namespace

// Creates the core on first use, so callers need no setup step. A reference kept across Reset
// dangles; code that runs after listeners should call this again.
SdkCore& SdkCore::Shared() {
    if (!Instance()) Instance() = new SdkCore();
    return *Instance();
}

void SdkCore::Reset() {
    // The driver goes first: posted lambdas reach the core through Shared(), which would quietly
    // build a new one if they ran after the delete.
    CallbackDriver::Reset();
    delete Instance();
    Instance() = nullptr;
}

SdkCore::SdkCore() : _screens(std::make_unique<CreativeScreens>()) {}

SdkCore::~SdkCore() {
    // Banner views are engine objects that the map entries merely refer to, so clearing the map
    // would leave them in the scene.
    for (auto& [id, banner] : _banners) {
        if (banner.view) Engine::Object::DestroyImmediate(banner.view.Get());
    }
}

void SdkCore::Record(const std::string& entry) {
    // Appended before trimming, so the newest entry is kept and the oldest ones fall off the
    // front.
    _callLog.push_back(entry);
    while (_callLog.size() > CALL_LOG_LIMIT) _callLog.pop_front();
    if (_verbose) Engine::Console::Info("MEDIATION: " + entry);
}

// Spends one unit of omitAdInfo per callback that carries an info, whatever its format or kind.
// With omitAdInfo at 2, a load event and the displayed event after it both get null, and the next
// callback gets its info again.
std::shared_ptr<const AdInfo> SdkCore::TakeInfoForCallback(std::shared_ptr<const AdInfo> info) {
    if (_settings.omitAdInfo > 0) {
        --_settings.omitAdInfo;
        return nullptr;
    }
    return info;
}

// --- SDK-wide calls

void SdkCore::SetHasUserConsent(bool value) {
    _hasUserConsent = value;
    Record(std::string("SetHasUserConsent(") + (value ? "true" : "false") + ")");
}

void SdkCore::SetSdkKey(const std::string& sdkKey) {
    // Only whether a key was given is kept: the key itself is never stored, logged or shown.
    _sdkKeySet = !sdkKey.empty();
    Record(std::string("SetSdkKey(") + (_sdkKeySet ? "set" : "empty") + ")");
}

void SdkCore::SetMuted(bool value) {
    _muted = value;
    Record(std::string("SetMuted(") + (value ? "true" : "false") + ")");
}

void SdkCore::InitializeSdk(const std::vector<std::string>& adUnitIds) {
    std::string ids;
    for (const std::string& id : adUnitIds) ids += (ids.empty() ? "" : ", ") + id;
    Record("InitializeSdk(" + ids + ")");
    // Runs on repeated calls too, before the early return below.
    CallbackDriver::Ensure();
    // Only the first call starts initialization; later ones are just logged.
    if (_initStarted) return;
    _initStarted = true;
    // With no latency configured, no completion is posted, which lets a test keep the SDK
    // uninitialized; loads then answer NOT_INITIALIZED.
    if (!_settings.initLatency) return;
    CallbackDriver::Post(
        [] {
            SdkCore& core = SdkCore::Shared();
            // Set before the listeners run, so a load started from inside the initialized callback
            // already passes the check.
            core._initialized = true;
            core.Record("OnSdkInitializedEvent()");
            Callbacks::OnSdkInitialized().Invoke();
        },
        *_settings.initLatency);
}

void SdkCore::SetCreativeDebuggerEnabled(bool value) {
    _creativeDebugger = value;
    Record(std::string("SetCreativeDebuggerEnabled(") + (value ? "true" : "false") + ")");
}

void SdkCore::SetVerboseLogging(bool value) {
    // Set first, so the call that turns it on is written too.
    _verbose = value || _verbose;
    Record(std::string("SetVerboseLogging(") + (value ? "true" : "false") + ")");
    // Applied last, so the call that turns logging off is still written when logging was on.
    _verbose = value;
}

void SdkCore::OpenTestPanel() {
    Record("OpenTestPanel()");
    CallbackDriver::Ensure();
    _screens->SetDensity(ScreenDensity());
    // The lines passed here are a snapshot; Advance replaces them each time it runs while the
    // panel is open.
    _screens->OpenPanel(PanelLines(), [] {
        SdkCore& core = SdkCore::Shared();
        core.Record("CloseTestPanel()");
        core._screens->ClosePanel();
    });
}

void SdkCore::SetExtraParameter(const std::string& key, const std::string& value) {
    // The last value given for a key wins. PanelLines lists these.
    _sdkExtras[key] = value;
    Record("SetExtraParameter(" + key + ", " + value + ")");
}

// --- units

SdkCore::Unit& SdkCore::UnitOf(AdFormat format, const std::string& adUnitId) {
    // Creates the unit if it is missing, so extras can be set before the first load. Reads that
    // must not add entries use FindUnit instead.
    return _units[format][adUnitId];
}

const SdkCore::Unit* SdkCore::FindUnit(AdFormat format, const std::string& adUnitId) const {
    const auto formatIt = _units.find(format);
    if (formatIt == _units.end()) return nullptr;
    const auto it = formatIt->second.find(adUnitId);
    return it == formatIt->second.end() ? nullptr : &it->second;
}

const SdkCore::Banner* SdkCore::FindBanner(const std::string& adUnitId) const {
    const auto it = _banners.find(adUnitId);
    return it == _banners.end() ? nullptr : &it->second;
}

void SdkCore::SetUnitExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& key,
                                    const std::string& value) {
    // Takes effect at the next draw: DrawFill reads the price limits from here, and RefreshSeconds
    // reads a banner's interval on every Advance.
    UnitOf(format, adUnitId).extras[key] = value;
    Record("Set" + FormatName(format) + "ExtraParameter(" + adUnitId + ", " + key + ", " + value + ")");
}

void SdkCore::SetUnitLocalExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& key,
                                         const System::Object& value) {
    UnitOf(format, adUnitId).localExtras[key] = value;
    // Only the key is logged, since the value may have no text form.
    Record("Set" + FormatName(format) + "LocalExtraParameter(" + adUnitId + ", " + key + ")");
}

// Builds settings in three levels: built-in defaults, then the format's, then the unit's, each
// overriding only what it validly sets. A rewarded unit with a format list of {20} and its own
// fill rate of 0.5 gets both in place of 15.0 and 1.0. Everything except `creative` is set on
// return, so callers dereference the rest unchecked.
LoadSettings SdkCore::Effective(AdFormat format, const std::string& adUnitId) const {
    LoadSettings effective;
    effective.fillRate = 1.0;
    effective.latencySeconds = kDefaultLatency;
    effective.ecpm = std::vector<double>{DefaultEcpm(format)};
    effective.network = kDefaultNetwork;
    effective.waterfall = kDefaultWaterfall;
    effective.abTest = kDefaultAbTest;
    if (const auto it = _settings.formats.find(format); it != _settings.formats.end())
        Merge(effective, it->second);
    // Unit settings are keyed by id alone, so one entry applies to that id under whichever format
    // it is used.
    if (const auto it = _settings.units.find(adUnitId); it != _settings.units.end())
        Merge(effective, it->second);
    return effective;
}

// Decides one load: forced failures first, then the fill rate, then the price limits. Returns null
// with `error` filled in on failure; on success it advances the unit's fill count and returns a
// fresh AdInfo that the caller may still change.
std::shared_ptr<AdInfo> SdkCore::DrawFill(AdFormat format, const std::string& adUnitId, Unit& unit,
                                          ErrorInfo& error) {
    // A forced failure is counted down and returns before the random draw, so it doesn't shift the
    // sequence later loads see.
    if (auto it = _settings.failLoads.find(format); it != _settings.failLoads.end() && it->second > 0) {
        --it->second;
        error = _settings.failLoadError[format];
        return nullptr;
    }
    const LoadSettings settings = Effective(format, adUnitId);
    // Our own mapping of the generator's 64 bits to [0, 1), so the same seed fills the same way everywhere.
    const double draw = static_cast<double>(_random[format]() >> 11) * 0x1.0p-53;
    // The draw lies in [0, 1), so a rate of 1 always passes this check and a rate of 0 never does.
    if (draw >= *settings.fillRate) {
        error = {ErrorInfo::NO_FILL, "No fill", "StandIn waterfall: no network filled"};
        return nullptr;
    }
    // Successive fills walk the list and then stay on its last price: {10, 5} gives 10, 5, 5 and
    // so on, because the index is capped at size - 1. It is never empty, as Effective starts with
    // one price and Merge refuses empty lists.
    const std::vector<double>& sequence = *settings.ecpm;
    const double ecpm =
        sequence[std::min<std::size_t>(static_cast<std::size_t>(unit.fills), sequence.size() - 1)];
    const std::optional<double> floor =
        unit.extras.contains(kFloorKey) ? ParseNumber(unit.extras.at(kFloorKey)) : std::nullopt;
    const std::optional<double> ceiling =
        unit.extras.contains(kCeilingKey) ? ParseNumber(unit.extras.at(kCeilingKey)) : std::nullopt;
    // Both limits are inclusive: a floor of 8 accepts 8. A rejected price returns before `fills`
    // is raised, so the next attempt meets the same price again.
    if ((floor && ecpm < *floor) || (ceiling && ecpm > *ceiling)) {
        error = {ErrorInfo::NO_FILL, "No fill", "StandIn waterfall: no bid inside the price limits"};
        return nullptr;
    }
    ++unit.fills;
    unit.lastEcpm = ecpm;
    auto info = std::make_shared<AdInfo>();
    info->networkName = *settings.network;
    info->networkPlacement = kNetworkPlacement;
    // The counter moves only when no creative is configured, so generated ids are numbered without
    // gaps.
    info->creativeIdentifier =
        settings.creative ? *settings.creative : "standin-creative-" + std::to_string(++_creativeCounter);
    // eCPM is per thousand impressions, so 15.0 becomes 0.015 for this one.
    info->revenue = ecpm / 1000.0;
    info->revenuePrecision = "exact";
    info->adFormat = std::string(FormatText(format));
    info->adUnitIdentifier = adUnitId;
    info->latencyMillis = std::llround(*settings.latencySeconds * 1000.0);
    info->waterfallName = *settings.waterfall;
    info->abTestName = *settings.abTest;
    return info;
}

// --- full-screen formats

void SdkCore::ExpireIfDue(Unit& unit) {
    // Expiry is checked on demand by IsReady and ShowFullscreen; no timer runs and no callback is
    // raised. With expirySeconds at 30, an ad ready at 100 is gone from 130 on. Without the
    // setting, ads don't expire.
    if (unit.ready && _settings.expirySeconds && Now() - unit.readyAtRealtime >= *_settings.expirySeconds) {
        unit.ready = nullptr;
        unit.state = "expired";
    }
}

// An unknown unit is simply not ready and isn't created by asking. The answer comes from the
// stored ad, not from `state`, so an ad already held stays ready while a newer load is in flight.
bool SdkCore::IsReady(AdFormat format, const std::string& adUnitId) {
    auto formatIt = _units.find(format);
    if (formatIt == _units.end()) return false;
    auto it = formatIt->second.find(adUnitId);
    if (it == formatIt->second.end()) return false;
    ExpireIfDue(it->second);
    return static_cast<bool>(it->second.ready);
}

void SdkCore::LoadFullscreen(AdFormat format, const std::string& adUnitId) {
    Record("Load" + FormatName(format) + "(" + adUnitId + ")");
    CallbackDriver::Ensure();
    // Both refusals return before UnitOf, so a bad or premature call leaves no unit behind.
    if (adUnitId.empty()) {
        PostLoadFailed(format, adUnitId, {ErrorInfo::INVALID_AD_UNIT, "Invalid ad unit id", ""});
        return;
    }
    if (!_initialized) {
        PostLoadFailed(format, adUnitId, {ErrorInfo::NOT_INITIALIZED, "SDK not initialized", ""});
        return;
    }
    Unit& unit = UnitOf(format, adUnitId);
    // A load already in flight answers this one too.
    if (unit.pendingLoad != 0) return;
    ErrorInfo error;
    // The outcome is fixed now and only its delivery waits, so settings changed during the latency
    // don't alter this answer.
    std::shared_ptr<const AdInfo> info = DrawFill(format, adUnitId, unit, error);
    // Asked for separately because a failed draw returns no info, and failures wait out the same
    // latency.
    const double latency = *Effective(format, adUnitId).latencySeconds;
    const std::uint64_t token = _nextToken++;
    // Marks the load as in flight; zero means none. The posted answer compares this token before
    // touching the unit.
    unit.pendingLoad = token;
    unit.state = "loading";
    CallbackDriver::Post(
        [format, adUnitId, token, info, error] {
            SdkCore& core = SdkCore::Shared();
            Unit& answered = core.UnitOf(format, adUnitId);
            // A token that is no longer current means the load was dropped or replaced, so its
            // answer is discarded without a callback.
            if (answered.pendingLoad != token) return;
            answered.pendingLoad = 0;
            if (!info) {
                answered.state = "failed";
                DeliverLoadFailed(format, adUnitId, error);
                return;
            }
            // Unit state is complete before the listener runs, so it can call IsReady or show the
            // ad straight away. Nothing touches `answered` after delivery, because a listener may
            // reset the SDK.
            answered.ready = info;
            answered.readyAtRealtime = Now();
            answered.state = "ready";
            DeliverAd("On" + FormatName(format) + "AdLoadedEvent", LoadedChain(format), adUnitId, info);
        },
        latency);
}

void SdkCore::ShowFullscreen(AdFormat format, const std::string& adUnitId, const std::string& placement,
                             const std::string& customData) {
    Record("Show" + FormatName(format) + "(" + adUnitId + ", " + placement + ", " + customData + ")");
    CallbackDriver::Ensure();
    // Info for refusals, where no loaded ad exists to describe; network and revenue stay at their
    // defaults.
    auto bare = std::make_shared<AdInfo>();
    bare->adUnitIdentifier = adUnitId;
    bare->adFormat = std::string(FormatText(format));
    bare->placement = placement;
    // Checked before the unit is looked at, so an ad that is ready stays ready when another one
    // blocks it.
    if (_showing) {
        PostDisplayFailed(format, adUnitId, {ErrorInfo::NOTHING_READY, "Another ad is showing", ""}, bare);
        return;
    }
    Unit* unit = adUnitId.empty() ? nullptr : &UnitOf(format, adUnitId);
    // A load may have aged out since the last IsReady, so expiry is checked again before the ad is
    // used.
    if (unit) ExpireIfDue(*unit);
    if (!unit || !unit->ready) {
        PostDisplayFailed(format, adUnitId, {ErrorInfo::NOTHING_READY, "No ad ready to show", ""}, bare);
        return;
    }
    // A one-time forced display failure: the entry is erased as it is used, so the next show
    // proceeds normally. Its value decides whether the ad survives for another attempt or is used
    // up.
    if (auto it = _settings.failShowKeepReady.find(format); it != _settings.failShowKeepReady.end()) {
        const bool keepReady = it->second;
        _settings.failShowKeepReady.erase(it);
        std::shared_ptr<const AdInfo> info = unit->ready;
        if (!keepReady) {
            unit->ready = nullptr;
            unit->state = "idle";
        }
        PostDisplayFailed(format, adUnitId, {ErrorInfo::UNSPECIFIED, "Display failed", ""}, info);
        return;
    }
    // Copied because the loaded callback already handed out the original; setting the placement on
    // it would change what those listeners hold.
    auto shown = std::make_shared<AdInfo>(*unit->ready);
    shown->placement = placement;
    // Showing uses the ad up, so another load can begin while this one is still on screen.
    unit->ready = nullptr;
    unit->state = "shown";
    // Identifies this showing to the reward and auto-close timers, which may fire after it has
    // ended.
    const std::uint64_t token = _nextToken++;
    _showing = Showing{format, adUnitId, shown, Now(), false, token};

    CreativeScreens::Creative creative;
    creative.rewarded = format == AdFormat::Rewarded;
    creative.network = shown->networkName;
    // Turns revenue back into eCPM, so 0.008 is shown as "$8.00".
    creative.ecpmText = "$" + NumberText(shown->revenue * 1000.0, 2);
    creative.adUnitId = adUnitId;
    creative.onClose = [] { SdkCore::Shared().CloseShowing(false); };
    creative.onSkip = [] { SdkCore::Shared().CloseShowing(true); };
    creative.onClick = [format, adUnitId, shown] {
        SdkCore::Shared().Record("Click" + FormatName(format) + "(" + adUnitId + ")");
        // The click is logged at the press, while its event goes through the driver like the
        // others.
        CallbackDriver::Post([format, adUnitId, shown] {
            DeliverAd("On" + FormatName(format) + "AdClickedEvent", ClickedChain(format), adUnitId, shown);
        });
    };
    _screens->SetDensity(ScreenDensity());
    _screens->OpenFullscreen(std::move(creative));

    CallbackDriver::Post([format, adUnitId, shown] {
        DeliverAd("On" + FormatName(format) + "AdDisplayedEvent",
                  format == AdFormat::Rewarded ? Callbacks::OnRewardedAdDisplayed()
                                               : Callbacks::OnInterstitialAdDisplayed(),
                  adUnitId, shown);
    });
    CallbackDriver::Post([format, adUnitId, shown] {
        DeliverAd("On" + FormatName(format) + "AdRevenuePaidEvent", RevenueChain(format), adUnitId, shown);
    });
    // The reward timer starts with the showing and carries its token, so closing early makes the
    // grant a no-op.
    if (format == AdFormat::Rewarded && _settings.rewardTiming == TestControl::RewardTiming::AtTimer) {
        CallbackDriver::Post(
            [token, adUnitId, shown] { SdkCore::Shared().GrantReward(token, adUnitId, shown); },
            _settings.rewardSeconds);
    }
    if (const std::optional<double> autoClose = _settings.autoCloseSeconds[format]) {
        CallbackDriver::Post(
            [token] {
                SdkCore& core = SdkCore::Shared();
                // Without the token check, a timer left from an ad closed by hand could close the
                // next one.
                if (core._showing && core._showing->token == token) core.CloseShowing(false);
            },
            *autoClose);
    }
}

void SdkCore::GrantReward(std::uint64_t token, const std::string& adUnitId,
                          std::shared_ptr<const AdInfo> info) {
    // token 0: granted after the close, when the creative is gone.
    if (token != 0) {
        if (!_showing || _showing->token != token) return;
        // Lets Advance offer the close button under AtTimer, and stops CloseShowing from granting
        // a second time.
        _showing->rewardGranted = true;
    }
    Record("OnRewardedAdReceivedRewardEvent(" + adUnitId + ")");
    Callbacks::OnRewardedAdReceivedReward().Invoke(adUnitId, Reward{"coins", 1},
                                                   TakeInfoForCallback(std::move(info)));
}

// Ends the current showing, whether by button, skip or auto-close timer. Returns false when
// nothing is showing, so a repeated close has no effect.
bool SdkCore::CloseShowing(bool skip) {
    if (!_showing) return false;
    // Copied before the reset below, and captured by value so the posted hidden event and reward
    // have their own data.
    const Showing closed = *_showing;
    _showing.reset();
    Record(std::string(skip ? "Skip" : "Close") + FormatName(closed.format) + "(" + closed.adUnitId + ")");
    Unit& unit = UnitOf(closed.format, closed.adUnitId);
    // A load made during the showing may already have set "loading" or "ready", which must not be
    // overwritten.
    if (unit.state == "shown") unit.state = "idle";
    _screens->CloseFullscreen();
    CallbackDriver::Post([closed] {
        DeliverAd("On" + FormatName(closed.format) + "AdHiddenEvent",
                  closed.format == AdFormat::Rewarded ? Callbacks::OnRewardedAdHidden()
                                                      : Callbacks::OnInterstitialAdHidden(),
                  closed.adUnitId, closed.info);
    });
    // Skipping forfeits the reward, and one already granted isn't repeated. Token 0 tells
    // GrantReward to skip the showing check, since _showing is already empty.
    if (closed.format == AdFormat::Rewarded && !skip && !closed.rewardGranted &&
        _settings.rewardTiming == TestControl::RewardTiming::AfterClose) {
        CallbackDriver::Post([closed] { SdkCore::Shared().GrantReward(0, closed.adUnitId, closed.info); },
                             _settings.rewardAfterCloseSeconds);
    }
    return true;
}

bool SdkCore::TapCloseButton() { return _screens->PressClose(); }
bool SdkCore::TapSkipButton() { return _screens->PressSkip(); }

bool SdkCore::ClickCreative(const std::string& bannerAdUnitId) {
    // An empty id addresses the full-screen creative instead of a banner.
    if (bannerAdUnitId.empty()) return _screens->PressBody();
    const auto it = _banners.find(bannerAdUnitId);
    // Only a banner whose view is active can be clicked, so a hidden or unfilled one returns false
    // and logs nothing.
    if (it == _banners.end() || !it->second.view || !it->second.view->IsActiveInHierarchy()) return false;
    Record("ClickBanner(" + bannerAdUnitId + ")");
    // The event keeps its own reference to the creative, so it stays valid if the banner is
    // destroyed or refreshed first.
    CallbackDriver::Post([adUnitId = bannerAdUnitId, info = it->second.creative] {
        DeliverAd("OnBannerAdClickedEvent", Callbacks::OnBannerAdClicked(), adUnitId, info);
    });
    return true;
}

// --- banners

void SdkCore::CreateBanner(const std::string& adUnitId, std::optional<int> positionCode, float x, float y,
                           const std::string& placement) {
    Record(positionCode ? "CreateBanner(" + adUnitId + ", " + std::to_string(*positionCode) + ")"
                        : "CreateBanner(" + adUnitId + ", " + ShortNumber(x) + ", " + ShortNumber(y) + ")");
    CallbackDriver::Ensure();
    // Creating an existing id replaces it. DestroyBanner also clears the pending load, which would
    // otherwise make StartBannerLoad return without starting one.
    if (_banners.contains(adUnitId)) DestroyBanner(adUnitId);
    Banner& banner = _banners[adUnitId];
    // Codes 0 to 8 number a 3 by 3 grid row by row; anything outside falls back to 7, bottom
    // centre. No code at all means the custom coordinates are used.
    if (positionCode && (*positionCode < 0 || *positionCode > 8)) positionCode = 7;
    banner.positionCode = positionCode;
    banner.customX = std::isfinite(x) ? x : 0.0f;
    banner.customY = std::isfinite(y) ? y : 0.0f;
    _screens->SetDensity(ScreenDensity());
    banner.view = _screens->CreateBannerView([adUnitId] { SdkCore::Shared().ClickCreative(adUnitId); });
    // Must come before the load, which copies the placement into the AdInfo when it draws.
    if (!placement.empty()) SetBannerPlacement(adUnitId, placement);
    StartBannerLoad(adUnitId);
}

void SdkCore::SetBannerPlacement(const std::string& adUnitId, const std::string& placement) {
    Record("SetBannerPlacement(" + adUnitId + ", " + placement + ")");
    // Affects later loads only; the creative already loaded keeps the placement it was drawn with.
    // An unknown banner is logged and otherwise ignored.
    if (auto it = _banners.find(adUnitId); it != _banners.end()) it->second.placement = placement;
}

void SdkCore::DestroyBanner(const std::string& adUnitId) {
    Record("DestroyBanner(" + adUnitId + ")");
    const auto it = _banners.find(adUnitId);
    if (it == _banners.end()) return;
    if (it->second.view) Engine::Object::Destroy(it->second.view.Get());
    _banners.erase(it);
    // Its load in flight is dropped: the answer finds no current token.
    UnitOf(AdFormat::Banner, adUnitId).pendingLoad = 0;
}

void SdkCore::LoadBanner(const std::string& adUnitId) {
    Record("LoadBanner(" + adUnitId + ")");
    StartBannerLoad(adUnitId);
}

// Shared by creation, explicit loads and refresh, which differ only in what they log. It follows
// LoadFullscreen, but also needs the banner to exist, both now and when the answer arrives.
void SdkCore::StartBannerLoad(const std::string& adUnitId) {
    CallbackDriver::Ensure();
    if (adUnitId.empty() || !_banners.contains(adUnitId)) {
        PostLoadFailed(AdFormat::Banner, adUnitId, {ErrorInfo::INVALID_AD_UNIT, "Invalid ad unit id", ""});
        return;
    }
    if (!_initialized) {
        PostLoadFailed(AdFormat::Banner, adUnitId, {ErrorInfo::NOT_INITIALIZED, "SDK not initialized", ""});
        return;
    }
    Unit& unit = UnitOf(AdFormat::Banner, adUnitId);
    if (unit.pendingLoad != 0) return;
    ErrorInfo error;
    std::shared_ptr<AdInfo> info = DrawFill(AdFormat::Banner, adUnitId, unit, error);
    if (info) info->placement = _banners[adUnitId].placement;
    const double latency = *Effective(AdFormat::Banner, adUnitId).latencySeconds;
    const std::uint64_t token = _nextToken++;
    unit.pendingLoad = token;
    unit.state = "loading";
    CallbackDriver::Post(
        [adUnitId, token, info = std::shared_ptr<const AdInfo>(info), error] {
            SdkCore& core = SdkCore::Shared();
            Unit& answered = core.UnitOf(AdFormat::Banner, adUnitId);
            const auto bannerIt = core._banners.find(adUnitId);
            if (answered.pendingLoad != token || bannerIt == core._banners.end()) return;
            answered.pendingLoad = 0;
            // A failed refresh leaves `creative` untouched, so the previous ad stays on screen.
            if (!info) {
                answered.state = "failed";
                DeliverLoadFailed(AdFormat::Banner, adUnitId, error);
                return;
            }
            Banner& banner = bannerIt->second;
            answered.state = "loaded";
            banner.creative = info;
            // A new creative counts as not yet displayed, so it earns its own revenue event.
            banner.creativeDisplayed = false;
            banner.shownSecondsSinceLoad = 0.0;
            ++banner.loads;
            DeliverAd("OnBannerAdLoadedEvent", Callbacks::OnBannerAdLoaded(), adUnitId, info);
            // A listener may have destroyed or hidden the banner, or reset the whole SDK.
            SdkCore& after = SdkCore::Shared();
            const auto again = after._banners.find(adUnitId);
            // Covers a banner shown before its load finished, or refreshed while visible; a hidden
            // one waits for ShowBanner.
            if (again != after._banners.end() && again->second.shown) {
                after.DisplayBannerCreative(adUnitId, again->second);
            }
        },
        latency);
}

void SdkCore::DisplayBannerCreative(const std::string& adUnitId, Banner& banner) {
    // One revenue event per loaded creative: hiding and showing the same one again pays nothing
    // more.
    if (!banner.creative || banner.creativeDisplayed) return;
    banner.creativeDisplayed = true;
    CallbackDriver::Post([adUnitId, info = banner.creative] {
        DeliverAd("OnBannerAdRevenuePaidEvent", Callbacks::OnBannerAdRevenuePaid(), adUnitId, info);
    });
}

void SdkCore::ShowBanner(const std::string& adUnitId) {
    Record("ShowBanner(" + adUnitId + ")");
    const auto it = _banners.find(adUnitId);
    if (it == _banners.end()) return;
    // Remembered even without a creative; the load's answer then displays it on arrival.
    it->second.shown = true;
    DisplayBannerCreative(adUnitId, it->second);
}

void SdkCore::HideBanner(const std::string& adUnitId) {
    Record("HideBanner(" + adUnitId + ")");
    const auto it = _banners.find(adUnitId);
    // Only clears the wish to be seen: Advance switches the view off, and the refresh clock pauses
    // with its time kept.
    if (it != _banners.end()) it->second.shown = false;
}

void SdkCore::SetBannerWidth(const std::string& adUnitId, int widthDp) {
    Record("SetBannerWidth(" + adUnitId + ", " + std::to_string(widthDp) + ")");
    const auto it = _banners.find(adUnitId);
    // Zero or negative widths are ignored and the earlier width stays.
    if (it != _banners.end() && widthDp > 0) it->second.widthDp = widthDp;
}

void SdkCore::SetBannerAutoRefresh(const std::string& adUnitId, bool enabled) {
    Record(std::string("SetBannerAutoRefresh(") + adUnitId + ", " + (enabled ? "true" : "false") + ")");
    const auto it = _banners.find(adUnitId);
    if (it != _banners.end()) it->second.autoRefresh = enabled;
}

double SdkCore::RefreshSeconds(const Unit& unit) const {
    const auto it = unit.extras.find("ad_refresh_seconds");
    if (it == unit.extras.end()) return DEFAULT_REFRESH_SECONDS;
    const std::optional<double> seconds = ParseNumber(it->second);
    // "45" gives 45 seconds, while "0", "-5" or "abc" falls back to the default; a zero interval
    // would refresh on every Advance.
    return seconds && *seconds > 0.0 ? *seconds : DEFAULT_REFRESH_SECONDS;
}

// Returns {x, y, width, height} in dp, with x from the left and y down from the top of the safe
// area. On a 360 by 640 dp area, a 320 by 50 banner at code 7 has column 1 and row 2, so x is 20
// and y is 590.
std::vector<float> SdkCore::BannerRect(const Banner& banner, const Unit* unit) const {
    const float density = ScreenDensity();
    Engine::Screen::Area safe = Engine::Screen::SafeArea();
    // Falls back to the full screen when the safe area is empty; the negated comparison catches
    // NaN too.
    if (!(safe.width > 0.0f) || !(safe.height > 0.0f)) {
        safe = {0.0f, 0.0f, static_cast<float>(Engine::Screen::Width()),
                static_cast<float>(Engine::Screen::Height())};
    }
    const float safeWidth = safe.width / density;
    const float safeHeight = safe.height / density;
    const bool tablet = IsTablet();
    const bool adaptive =
        unit && unit->extras.contains("adaptive_banner") && unit->extras.at("adaptive_banner") == "true";
    // An adaptive banner spans the safe width and ignores SetBannerWidth. Otherwise a set width
    // replaces the default, while the height still follows the device class.
    const float width =
        adaptive ? safeWidth
                 : (banner.widthDp ? static_cast<float>(*banner.widthDp) : (tablet ? 728.0f : 320.0f));
    const float height = adaptive ? Utils::AdaptiveBannerHeight(width) : (tablet ? 90.0f : 50.0f);
    float x = banner.customX;
    float y = banner.customY;
    if (banner.positionCode) {
        const int column = *banner.positionCode % 3;
        const int row = *banner.positionCode / 3;
        x = column == 0 ? 0.0f : column == 1 ? (safeWidth - width) / 2.0f : safeWidth - width;
        y = row == 0 ? 0.0f : row == 1 ? (safeHeight - height) / 2.0f : safeHeight - height;
    }
    return {x, y, width, height};
}

// --- utilities

float SdkCore::ScreenDensity() const {
    // Pixels per dp. Unless overridden, the screen counts as 360 dp wide, so 1080 pixels give a
    // density of 3.
    float density =
        _settings.density ? *_settings.density : static_cast<float>(Engine::Screen::Width()) / 360.0f;
    // Nothing divides by a zero or broken density.
    if (!std::isfinite(density) || density <= 0.0f) density = 1.0f;
    return density;
}

bool SdkCore::IsTablet() const {
    if (_settings.tablet) return *_settings.tablet;
    // The shorter side is used so that rotating the device doesn't change the pixel side being
    // measured.
    const float shorter = static_cast<float>(std::min(Engine::Screen::Width(), Engine::Screen::Height()));
    return shorter / ScreenDensity() >= 600.0f;
}

// --- frames

void SdkCore::Advance() {
    const double now = Now();
    // A negative stored time marks the first call, which counts as no time passed; max keeps a
    // clock that steps back from rewinding the refresh clocks.
    const double elapsedSinceLast =
        _lastAdvanceRealtime < 0.0 ? 0.0 : std::max(0.0, now - _lastAdvanceRealtime);
    _lastAdvanceRealtime = now;
    const float density = ScreenDensity();
    _screens->SetDensity(density);

    if (_showing) {
        const double elapsed = now - _showing->shownAtRealtime;
        if (_showing->format == AdFormat::Rewarded) {
            // Under AtTimer the close button waits for the actual grant, so the button can't
            // appear before the reward. Other timings go by elapsed seconds alone.
            const bool closeAvailable = _settings.rewardTiming == TestControl::RewardTiming::AtTimer
                                            ? _showing->rewardGranted
                                            : elapsed >= _settings.rewardSeconds;
            _screens->UpdateFullscreen(std::max(0.0, _settings.rewardSeconds - elapsed), closeAvailable);
        } else {
            _screens->UpdateFullscreen(0.0, elapsed >= INTERSTITIAL_CLOSE_DELAY);
        }
    }

    // Ids are gathered first and loaded after the loop, so no load starts while _banners is being
    // walked.
    std::vector<std::string> refresh;
    for (auto& [adUnitId, banner] : _banners) {
        const Unit* unit = FindUnit(AdFormat::Banner, adUnitId);
        if (banner.view) {
            const bool visible = banner.shown && banner.creative;
            // Called only on a change, so a steady banner isn't toggled each time.
            if (banner.view->IsActiveSelf() != visible) banner.view->SetActive(visible);
            const std::vector<float> rect = BannerRect(banner, unit);
            Engine::Screen::Area safe = Engine::Screen::SafeArea();
            if (!(safe.width > 0.0f) || !(safe.height > 0.0f)) {
                safe = {0.0f, 0.0f, static_cast<float>(Engine::Screen::Width()),
                        static_cast<float>(Engine::Screen::Height())};
            }
            const float left = safe.x / density + rect[0];
            // Flips the axis: BannerRect measures down from the top, the view is placed from the
            // bottom. With the safe area's top at 640 dp, y 590 and height 50 give a bottom of 0.
            const float bottom = (safe.y + safe.height) / density - rect[1] - rect[3];
            const std::string text = banner.creative ? "Test banner \xC2\xB7 " +
                                                           banner.creative->networkName + " \xC2\xB7 eCPM $" +
                                                           NumberText(banner.creative->revenue * 1000.0, 2)
                                                     : std::string();
            CreativeScreens::LayoutBannerView(*banner.view, left, bottom, rect[2], rect[3], text);
        }
        // The refresh clock runs only while the banner is on screen and no load is in flight.
        if (!banner.shown || !banner.autoRefresh || (unit && unit->pendingLoad != 0)) continue;
        banner.shownSecondsSinceLoad += elapsedSinceLast;
        // The small tolerance keeps rounding in the summed frame times from delaying a refresh by
        // one more call.
        if (banner.shownSecondsSinceLoad + 1e-9 >= (unit ? RefreshSeconds(*unit) : DEFAULT_REFRESH_SECONDS)) {
            // Restarted here as well as on a successful load, so a failed refresh is retried after
            // a full interval.
            banner.shownSecondsSinceLoad = 0.0;
            refresh.push_back(adUnitId);
        }
    }
    for (const std::string& adUnitId : refresh) {
        Record("RefreshBanner(" + adUnitId + ")");
        StartBannerLoad(adUnitId);
    }
    if (_screens->PanelOpen()) _screens->UpdatePanel(PanelLines());
}

// --- reads

std::vector<std::string> SdkCore::VisibleCreatives() const {
    // Listed in a fixed order: the full-screen ad, the test panel, then banners whose view is
    // active.
    std::vector<std::string> visible;
    if (_showing) {
        visible.emplace_back(_showing->format == AdFormat::Rewarded ? CreativeScreens::REWARDED_NAME
                                                                    : CreativeScreens::INTERSTITIAL_NAME);
    }
    if (_screens->PanelOpen()) visible.emplace_back(CreativeScreens::PANEL_NAME);
    for (const auto& [adUnitId, banner] : _banners) {
        if (banner.view && banner.view->IsActiveInHierarchy()) {
            visible.push_back(std::string(CreativeScreens::BANNER_NAME) + " " + adUnitId);
        }
    }
    return visible;
}

std::vector<std::string> SdkCore::PanelLines() const {
    const auto yesNo = [](bool value) { return value ? std::string("yes") : std::string("no"); };
    std::vector<std::string> lines{"Initialized: " + yesNo(_initialized), "SDK key set: " + yesNo(_sdkKeySet),
                                   "User consent: " + yesNo(_hasUserConsent), "Muted: " + yesNo(_muted)};
    std::string sdkParameters;
    for (const auto& [key, value] : _sdkExtras)
        sdkParameters += (sdkParameters.empty() ? "" : ", ") + key + "=" + value;
    lines.push_back("SDK parameters: " + (sdkParameters.empty() ? std::string("none") : sdkParameters));
    for (const auto& [format, units] : _units) {
        for (const auto& [adUnitId, unit] : units) {
            // Shows the stored state without checking expiry, so an aged ad reads "ready" until
            // IsReady or a show looks at it. The dash means the unit has never filled.
            lines.push_back(std::string(FormatText(format)) + " " + adUnitId + ": " + unit.state + ", eCPM " +
                            (unit.lastEcpm ? NumberText(*unit.lastEcpm, 2) : std::string("-")));
            const std::string parameters = Parameters(unit.extras, unit.localExtras);
            if (!parameters.empty()) lines.push_back("    " + parameters);
        }
    }
    return lines;
}

}  // namespace Sdks::Mediation::Internal
