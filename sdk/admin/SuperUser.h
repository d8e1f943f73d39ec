// Admin mode: whether this device is an admin device (by its access code's digest, or by a debug build),
// the switches testers set (forced ads, forced mediation, remote-configuration overrides), the in-memory
// ad counters, and the start-up steps that bring the admin tools up. Static; main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Vector2.h"
#include "engine/routine/RoutineHandle.h"
#include "runtime/Action.h"
#include "sdk/admin/AdStats.h"
#include "sdk/admin/DetailedAdStats.h"

namespace Zorv::Ostrel::Admin {

class SuperUser {
public:
    // An access code that logs admin devices out for good and turns the gesture off.
    static constexpr std::string_view SWITCH_OFF_CODE = "quietoff";
    // Stored preferences.
    static constexpr std::string_view ADMIN_PREF = "OST.Admin";
    static constexpr std::string_view FULLY_ERASED_PREF = "OST.FullyErasedAdmin";
    static constexpr std::string_view FORCED_ADS_PREF = "Ostrel.Admin.ForcedAds";
    static constexpr std::string_view FORCE_MEDIATION_PREF = "Ostrel.Admin.ForceMediation";
    static constexpr std::string_view REMOTE_CONFIG_PREF = "Ostrel.Admin.RemoteConfig";
    static constexpr std::string_view SCREENSHOT_ACTIVE_PREF = "OST.ScreenShot.Active";
    static constexpr int FORCED_ON_VALUE = 9999;

    SuperUser() = delete;

    // The splash-stage step, right after remote configuration loaded its stored and built-in values: reads
    // the access code and, on an admin device, loads the override table, so that every remote read of
    // the start-up already sees the overrides.
    static void EarlyInit();
    // The early-stage step: arms the gesture on other devices, brings the admin tools up on admin ones.
    // Uses the code EarlyInit read; reads it itself only when EarlyInit did not run.
    static void Init();

    // True when the stored "OST.Admin" holds the digest of the current access code (none or an empty
    // code never matches), in the editor, or in a debug build. Never throws.
    static bool IsActive();
    // Unlocks admin mode after a completed gesture; silently refused when already active, when the device
    // was erased, or while no access code is known.
    static void Activate();
    // Switches admin mode off and blocks it on this device. Keeps the forced-ads switch, the overrides
    // already loaded, the screenshot button and the counters.
    static void Deactivate();
    static void CloseAdminPanel();
    // (Re)arms the entry gesture for the current code: stops a running gesture routine. The gesture
    // itself starts nothing yet.
    static void ListenForTaps();
    // True while a code is known that the gesture could be armed for (not empty, not the switch-off code).
    static bool HasGestureCode();

    static bool HasForcedAdsStatus();
    // Only the stored 9999 forces ads on; any other stored value (0 by the system) forces them off.
    static bool GetForcedAds();
    static void ForceAds(bool force);
    static void RevokeForcedAdsStatus();

    static bool HasForcedMediation();
    // The stored forced-mediation JSON text ("" when none), also written to the engine's console.
    static std::string GetForcedMediation();
    // An empty text deletes the stored choice. Read by the ads facade at its early start only.
    static void SetForcedMediation(std::string_view text);

    static std::string GetModifiedRemoteConfigString();
    static void SetModifiedRemoteConfigString(std::string_view text);

    // The current access code: none when remote configuration holds no text for it.
    static const std::optional<std::string>& TargetCode() { return _TargetCode; }
    // The screen size in pixels when Init ran.
    static Engine::Vector2 ScreenSize() { return _ScreenSize; }

    static inline DetailedAdStats InterStats;
    static inline AdStats BannerStats;
    static inline AdStats RewardedStats;

    // Where admin state meets remote configuration: the read of the access code ("OST_admin_key") and the
    // one-shot listener of the run's first successful fetch. Replaceable by tests.
    struct RemoteConfigLink {
        std::optional<std::string> (*readAdminKey)();
        void (*addFetchSucceededListener)(const System::Action<>& listener);
    };
    static void SetRemoteConfigLinkForTests(RemoteConfigLink link);
    // For tests: back to the state of a new run, with the real link.
    static void ResetForTests();

private:
    static void SetTargetCode(std::optional<std::string> code);
    static bool IsActiveByCode(const std::optional<std::string>& digest);
    static void ConfigureAdminComponents();
    // Active devices: a rotated code logs them out and lets them in again with the new code.
    static void OnAdminCodeFetched();
    // Other devices: a code that arrives with the first fetch is armed at once.
    static void OnFirstFetchForInactiveDevice();

    static inline std::optional<std::string> _TargetCode;
    // Digest of _TargetCode, kept in step with it; none while the code is none or empty.
    static inline std::optional<std::string> _TargetCodeDigest;
    static inline Engine::Vector2 _ScreenSize;
    static inline Engine::RoutineHandle _AdminPatternCoroutine;
    static inline bool _codeReadAtSplash = false;
    static inline bool _overridesParsed = false;
};

}  // namespace Zorv::Ostrel::Admin
