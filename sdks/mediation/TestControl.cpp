/*
 * Gives tests one static surface over the shared SdkCore. Setters only store values in the core's
 * Settings, seeds and taps go to the core's own methods, and the readers hand back copies of what
 * the core recorded. The core is looked up again on each use through Core(), so no pointer or
 * reference is carried from one call to the next. Counts and most durations are cleaned of
 * negative values here, before they are stored.
 */
#include "sdks/mediation/TestControl.h"

#include <cmath>

#include "sdks/mediation/CallbackDriver.h"
#include "sdks/mediation/Callbacks.h"
#include "sdks/mediation/SdkCore.h"

namespace Sdks::Mediation {
namespace {

Internal::SdkCore& Core() { return Internal::SdkCore::Shared(); }
// The reference points into the shared core, so it must not be kept across Reset, which drops that
// core.
Internal::SdkCore::Settings& Settings() { return Core().TestSettings(); }

}  // namespace

void TestControl::SetFormatSettings(AdFormat format, const LoadSettings& settings) {
    // Replaces the format's earlier settings as a whole; nothing is merged field by field.
    Settings().formats[format] = settings;
}
void TestControl::SetUnitSettings(const std::string& adUnitId, const LoadSettings& settings) {
    // Keyed by the unit id alone, so two formats using the same id share one entry.
    Settings().units[adUnitId] = settings;
}
void TestControl::SetSeed(std::uint64_t seed) {
    // Each format has its own generator, so all three restart from the same seed. A new format has
    // to be added to this list to be covered.
    for (const AdFormat format : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded}) {
        Core().Seed(format, seed);
    }
}
void TestControl::SetSeed(AdFormat format, std::uint64_t seed) { Core().Seed(format, seed); }

void TestControl::FailNextLoads(AdFormat format, int count, int code, const std::string& message) {
    // Sets the number instead of adding to it: asking for 3 and then 2 leaves 2. Zero or a
    // negative count cancels the request.
    Settings().failLoads[format] = count > 0 ? count : 0;
    // One error is kept per format, so a later call also changes what the failures still
    // outstanding report.
    Settings().failLoadError[format] = ErrorInfo{code, message, "StandIn waterfall: failure requested"};
}
void TestControl::FailNextShow(AdFormat format, bool keepReady) {
    // The entry is stored for false as well: the value only says whether the ad stays ready, not
    // whether the show fails.
    Settings().failShowKeepReady[format] = keepReady;
}
void TestControl::SetRewardTiming(RewardTiming timing, double seconds) {
    Settings().rewardTiming = timing;
    // The comparison is false for NaN, so NaN becomes 0 just as a negative delay does.
    Settings().rewardAfterCloseSeconds = seconds > 0.0 ? seconds : 0.0;
}
void TestControl::SetRewardSeconds(double seconds) {
    // Infinity is turned into 0 too, besides NaN and negatives; 2.5 stays 2.5.
    Settings().rewardSeconds = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
}
void TestControl::SetAutoCloseSeconds(std::optional<double> seconds) {
    SetAutoCloseSeconds(AdFormat::Interstitial, seconds);
    SetAutoCloseSeconds(AdFormat::Rewarded, seconds);
}
void TestControl::SetAutoCloseSeconds(AdFormat format, std::optional<double> seconds) {
    // Passing none still leaves an entry for the format, one that holds an empty value.
    Settings().autoCloseSeconds[format] = seconds;
}
void TestControl::SetInitLatency(std::optional<double> seconds) { Settings().initLatency = seconds; }
void TestControl::OmitAdInfo(int count) { Settings().omitAdInfo = count > 0 ? count : 0; }
void TestControl::SetDensity(std::optional<float> density) { Settings().density = density; }
void TestControl::SetTablet(std::optional<bool> tablet) { Settings().tablet = tablet; }
void TestControl::SetExpirySeconds(std::optional<double> seconds) { Settings().expirySeconds = seconds; }

bool TestControl::TapClose() { return Core().TapCloseButton(); }
bool TestControl::TapSkip() { return Core().TapSkipButton(); }
bool TestControl::TapCreative(const std::string& bannerAdUnitId) {
    return Core().ClickCreative(bannerAdUnitId);
}

std::vector<std::string> TestControl::CallLog() {
    const auto& log = Core().CallLog();
    // Copies the deque, so later calls to the SDK don't change a list the test already holds.
    return {log.begin(), log.end()};
}
std::map<std::string, std::string> TestControl::SdkExtraParameters() { return Core().SdkExtras(); }
std::map<std::string, std::string> TestControl::ExtraParameters(AdFormat format,
                                                                const std::string& adUnitId) {
    const Internal::SdkCore::Unit* unit = Core().FindUnit(format, adUnitId);
    // An unknown unit and a unit without parameters both give an empty map.
    return unit ? unit->extras : std::map<std::string, std::string>{};
}
System::Object TestControl::LocalExtraParameter(AdFormat format, const std::string& adUnitId,
                                                const std::string& key) {
    const Internal::SdkCore::Unit* unit = Core().FindUnit(format, adUnitId);
    if (!unit) return nullptr;
    const auto it = unit->localExtras.find(key);
    // Uses find, as the unit is const and a lookup must not add a key. A missing key gives the
    // same null as an unknown unit.
    return it == unit->localExtras.end() ? System::Object() : it->second;
}
bool TestControl::SdkKeySet() { return Core().SdkKeySet(); }
bool TestControl::HasUserConsent() { return Core().HasUserConsent(); }
bool TestControl::Muted() { return Core().Muted(); }
bool TestControl::CreativeDebuggerEnabled() { return Core().CreativeDebugger(); }
bool TestControl::VerboseLogging() { return Core().Verbose(); }

TestControl::BannerState TestControl::Banner(const std::string& adUnitId) {
    BannerState state;
    const Internal::SdkCore::Banner* banner = Core().FindBanner(adUnitId);
    // For an unknown banner the defaults go back: exists is false, the rectangle is all zeros, yet
    // autoRefresh is true.
    if (!banner) return state;
    state.exists = true;
    state.shown = banner->shown;
    // Tells whether a creative is held, whatever `shown` says: a hidden banner can be loaded.
    state.loaded = static_cast<bool>(banner->creative);
    state.autoRefresh = banner->autoRefresh;
    // The reads below depend on BannerRect's order of x, y, width, height.
    const std::vector<float> rect = Core().BannerRect(*banner, Core().FindUnit(AdFormat::Banner, adUnitId));
    state.x = rect[0];
    state.y = rect[1];
    state.width = rect[2];
    state.height = rect[3];
    state.loads = banner->loads;
    return state;
}

std::vector<std::string> TestControl::VisibleCreatives() { return Core().VisibleCreatives(); }
int TestControl::PendingCallbacks() { return Internal::CallbackDriver::PendingCount(); }

void TestControl::Reset() {
    // Takes two steps because the listeners are held by Callbacks, outside the core.
    Internal::SdkCore::Reset();
    Callbacks::Clear();
}

}  // namespace Sdks::Mediation
