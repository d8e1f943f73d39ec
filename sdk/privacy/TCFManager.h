// The TCF dialog of the consent-management platform. Init loads the platform once ad tracking is
// authorized; the consent flow runs AskConsentAsync: the first flow of a run shows the platform's notice
// (waiting at most 5 s of unpaused time for the platform to load), a revisit reopens its preferences
// (waiting at most 3 s). Every close is counted on the install, every step goes out as "tcf_status", and
// the platform's vendor consent for the two Google vendors reaches the consent listeners (first the
// advertising vendor, then the analytics vendor). Main thread only: the platform's reports arrive
// through the main-thread dispatcher.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "sdk/privacy/AuthorizationStatus.h"
#include "sdk/privacy/TCFStatus.h"
#include "sdk/privacy/TCFVendorConsentStatus.h"

namespace Zorv::Ostrel::Privacy {

namespace Internal {
class BaseCMP;
}

class TCFManager {
public:
    using ConsentListener = System::Action<TCFVendorConsentStatus, TCFVendorConsentStatus>;
    using CMPFactory = std::function<std::shared_ptr<Internal::BaseCMP>()>;

    static constexpr float MAX_INITIAL_WAIT_TIME = 5.0f;
    static constexpr float MAX_FORCED_WAIT_TIME = 3.0f;
    // How many times the dialog was closed on this install (stored int, default 0).
    static constexpr std::string_view SHOW_COUNT_KEY = "OST.TCF.ShowCount";

    TCFManager() = delete;

    // From PrivacyManager::Init: loads the platform now when tracking is authorized, or once the
    // authorization prompt answers Authorized; never when it is restricted or denied.
    static void Init();
    // Picks and loads the platform once per run (a second call only logs "CMP already loaded").
    static void LoadCMP();
    static bool IsLoaded();
    static TCFStatus Status() { return _Status; }
    // The loaded adapter; null before LoadCMP.
    static Internal::BaseCMP* CMP();

    // Loads the platform when needed, then starts the forced routine (a revisit) or the automatic one
    // (the first flow) on the SDK's routine host; its first step runs inside this call.
    static Engine::RoutineHandle AskConsentAsync(bool forced);

    static std::int32_t GetShowCount();
    static bool HasBeenShownBefore() { return GetShowCount() > 0; }
    // While the platform has not answered yet, on an install where the dialog was never completed.
    static bool LoaderHoldRequired();

    static void AddConsentChangeListener(const ConsentListener& listener) { _OnConsentChanged.Add(listener); }
    static void RemoveConsentChangeListener(const ConsentListener& listener) {
        _OnConsentChanged.Remove(listener);
    }
    // The adapter's report of the vendor consent; each listener is guarded.
    static void RaiseConsentChanged(TCFVendorConsentStatus ad, TCFVendorConsentStatus analytics);

    // For tests: raises the consent report as the platform would.
    static void RaiseConsentChangedForTests(TCFVendorConsentStatus ad, TCFVendorConsentStatus analytics) {
        RaiseConsentChanged(ad, analytics);
    }
    // For tests: as if the dialog had been completed once on this install, or never (writes or deletes
    // the stored count).
    static void SetHasBeenShownBeforeForTests(bool shown);
    // For tests: LoadCMP takes its adapter from the factory instead of choosing one (empty: choose).
    static void SetCMPFactoryForTests(CMPFactory factory) { _CMPFactoryForTests = std::move(factory); }
    // For tests: a new run. The adapter, the listeners, the routines and the factory are gone; what is
    // stored (the count) stays.
    static void ResetForTests();

private:
    static Engine::Routine AutomaticRoutine();
    static Engine::Routine ForcedRoutine();
    static Engine::RoutineHandle Start(Engine::Routine routine);

    static void Show(float loadTime);
    static void ForcedShow(float loadTime);
    static void OnLoadCompleted(TCFStatus status);
    static void OnClosed();
    static void AddShowCount();
    static void OnAuthorizationStatusChanged(AuthorizationStatus status);
    // False when the blocker could not be had.
    static bool SetLoadingBlockerActive(bool active);
    // "tcf_status": status, value, type, and on a show also dur and reason.
    static void LogStatusEvent(std::optional<float> loadTime = std::nullopt, std::string_view reason = {});

    static std::shared_ptr<Internal::BaseCMP>& CMPSlot();

    static inline TCFStatus _Status = TCFStatus::None;
    static inline System::Chain<ConsentListener> _OnConsentChanged;
    // Set while a dialog opened by ForcedShow is open: its close stores no consent status.
    static inline bool _forcedShowOpen = false;
    static inline bool _authorizationListenerAdded = false;
    static inline std::vector<Engine::RoutineHandle> _Routines;
    static inline CMPFactory _CMPFactoryForTests;
};

}  // namespace Zorv::Ostrel::Privacy
