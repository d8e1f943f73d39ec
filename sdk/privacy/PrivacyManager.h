// The consent flow's facade. Init joins the early start-up stage; the game's loader starts the first flow
// with AskConsentAsync(false) and waits on the handle, and when the loader's scene unloads before any flow
// started, the first-scene handler asks by itself. The first flow ends the post-privacy start-up stage.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Scene.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"

namespace Zorv::Ostrel::Privacy {

class PrivacyManager {
public:
    // The last advertising id the platform reported (app-private; never logged).
    static constexpr std::string_view LAST_IDFA_KEY = "OST.LastIDFA";

    PrivacyManager() = delete;

    // Opens the privacy-policy page (OstrelData's PrivacyPolicy) with the platform's link opener.
    static void OpenPrivacyPolicyURL();

    static std::string GetIDFA();
    static void SetIDFA(const std::string& advertisingId);

    // Records the start time and registers the first-scene handler; the early stage calls it once.
    static void Init();

    // True while consent needs the loader held: never once tracking is denied; else while the location
    // lookup or the platform's loading holds it, or the tracking prompt has not been answered.
    static bool LoaderHoldRequired();

    // Starts a flow routine on the SDK's routine host and returns its handle for the caller to wait on.
    // A flow started while another runs ends at once.
    static Engine::RoutineHandle AskConsentAsync(bool isRevisiting);
    // The same flow, started without handing out the handle (the automatic ask).
    static void AskConsent(bool isRevisiting);

    // No flow of this run has passed its waiting step yet.
    static bool IsFirstRequest() { return _isFirstRequest; }
    static bool ConsentFlowRunning() { return _consentFlowRunning; }
    // Real seconds since start-up at which Init ran.
    static float InitTime() { return _initTime; }
    // How long after Init a flow may wait on the hold; 0 in the editor.
    static int TimeToWait() { return _timeToWait; }

    // For tests: the answer of LoaderHoldRequired, in place of the consent parts' (until ResetForTests).
    static void SetLoaderHoldForTests(bool hold) { _loaderHoldForTests = hold; }
    // For tests: the automatic ask scheduled by the first-scene handler and not yet run (a done handle
    // when none).
    static Engine::RoutineHandle PendingAutomaticAskForTests() { return _pendingAutomaticAsk; }
    // For tests: back to the state before Init, the first-scene handler unregistered.
    static void ResetForTests();

private:
    static Engine::Routine ConsentFlow(bool isRevisiting);
    static void OnFirstSceneUnloaded(Engine::Scene scene);
    static void AutomaticAsk(bool isRevisiting);
    static void UnregisterFirstSceneHandler();
    static float Elapsed();

    static inline bool _isFirstRequest = true;
    static inline bool _consentFlowRunning = false;
    static inline float _initTime = 0.0f;
    static inline int _timeToWait = 5;
    static inline bool _firstSceneHandlerRegistered = false;
    static inline Engine::RoutineHandle _pendingAutomaticAsk;
    static inline std::optional<bool> _loaderHoldForTests;
};

}  // namespace Zorv::Ostrel::Privacy
