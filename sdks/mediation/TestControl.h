// What tests (and the app's stand-in config) do to the mediation stand-in: script fills, latencies,
// prices and failures, move the creatives' clocks, tap their buttons, and read what the SDK was told.
// Settings live until Reset.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Object.h"
#include "sdks/mediation/AdFormat.h"
#include "sdks/mediation/LoadSettings.h"

namespace Sdks::Mediation {

class TestControl {
public:
    // When a rewarded ad grants its reward.
    enum class RewardTiming { AtTimer, AfterClose, Never };

    // What the SDK shows of one banner.
    struct BannerState {
        bool exists = false;
        bool shown = false;
        bool loaded = false;
        bool autoRefresh = true;
        // The view's top-left corner and size, in dp from the safe area's top left.
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        int loads = 0;
    };

    TestControl() = delete;

    static void SetFormatSettings(AdFormat format, const LoadSettings& settings);
    static void SetUnitSettings(const std::string& adUnitId, const LoadSettings& settings);
    // The generators that decide fills, one per format; the same seed gives the same fills.
    static void SetSeed(std::uint64_t seed);
    static void SetSeed(AdFormat format, std::uint64_t seed);

    // The next `count` loads of the format fail with this code and message.
    static void FailNextLoads(AdFormat format, int count, int code = 204,
                              const std::string& message = "No fill");
    // The next show of the format fails; the ad stays ready when `keepReady`.
    static void FailNextShow(AdFormat format, bool keepReady);
    // AfterClose grants the reward `seconds` after the close.
    static void SetRewardTiming(RewardTiming timing, double seconds = 0.0);
    // The rewarded countdown: the reward comes (AtTimer) and the close shows this long after the show;
    // default 5 s.
    static void SetRewardSeconds(double seconds);
    // Full-screen creatives (of both formats, or of one) close by themselves this long after the show
    // (none: they wait for a tap).
    static void SetAutoCloseSeconds(std::optional<double> seconds);
    static void SetAutoCloseSeconds(AdFormat format, std::optional<double> seconds);
    // Real seconds from InitializeSdk to init; none: never.
    static void SetInitLatency(std::optional<double> seconds);
    // The next `count` ad callbacks carry no ad information.
    static void OmitAdInfo(int count);
    static void SetDensity(std::optional<float> density);
    static void SetTablet(std::optional<bool> tablet);
    // A full-screen ad stops being ready this long after its load (none: never).
    static void SetExpirySeconds(std::optional<double> seconds);

    // Taps the open creative's button as a user would; false when it is not there (or not yet shown).
    static bool TapClose();
    static bool TapSkip();
    // Clicks the open creative's body (or the unit's banner when given); false when there is none.
    static bool TapCreative(const std::string& bannerAdUnitId = "");

    // The last 1000 calls and callbacks, oldest first, as "Name(arguments)".
    static std::vector<std::string> CallLog();
    static std::map<std::string, std::string> SdkExtraParameters();
    static std::map<std::string, std::string> ExtraParameters(AdFormat format, const std::string& adUnitId);
    // Null when not set.
    static System::Object LocalExtraParameter(AdFormat format, const std::string& adUnitId,
                                              const std::string& key);
    static bool SdkKeySet();
    static bool HasUserConsent();
    static bool Muted();
    static bool CreativeDebuggerEnabled();
    static bool VerboseLogging();
    static BannerState Banner(const std::string& adUnitId);
    // The full-screen creative on screen ("MediationTestInterstitial", "MediationTestRewarded",
    // "MediationTestPanel") and the shown banners ("MediationBanner <unit>").
    static std::vector<std::string> VisibleCreatives();
    static int PendingCallbacks();

    // Back to a fresh SDK: no state, no settings, no listeners, no objects.
    static void Reset();
};

}  // namespace Sdks::Mediation
