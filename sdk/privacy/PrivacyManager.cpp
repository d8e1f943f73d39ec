/*
 * Runs the consent flow as a coroutine over static state: one flow at a time, the first of them
 * ending with the post-privacy start-up stage. Init stores the time that Elapsed counts from and
 * hooks the scene-unload event. A flow is started by a caller or by that hook, which asks at once
 * or schedules a delayed ask. ConsentFlow waits while it is early, sorts the call into first
 * request or revisit, and hands over to the TCF, GDPR or privacy-notice manager. Init has to run
 * first, because the waiting limit is measured from it.
 */
#include "sdk/privacy/PrivacyManager.h"

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/routine/WaitFrame.h"
#include "runtime/Action.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Initializer.h"
#include "sdk/core/Log.h"
#include "sdk/core/OstrelData.h"
#include "sdk/core/ResourceData.h"
#include "sdk/core/Tag.h"
#include "sdk/privacy/GdprManager.h"
#include "sdk/privacy/NativeConsentManager.h"
#include "sdk/privacy/PrivacyNoticeManager.h"
#include "sdk/privacy/TCFManager.h"

namespace Zorv::Ostrel::Privacy {

using Core::Internal::CoroutineManager;
using Core::Internal::Tag;
using Internal::NativeConsentManager;
using Internal::PrivacyNoticeManager;

namespace {

// Waits on a step's routine unless it already ended inside the call that started it.
Engine::Routine Await(Engine::RoutineHandle step) {
    // Passing over a finished step lets a whole flow end inside the call that started it when
    // nothing needs a frame.
    if (!step.IsDone()) co_await step;
}

}  // namespace

void PrivacyManager::Init() {
    // With a limit of 0 the check Elapsed() < 0 fails, so the flow skips its waiting step.
    if (Engine::Application::IsEditor()) _timeToWait = 0;
    _initTime = static_cast<float>(Engine::Time::RealtimeSinceStartup());
    NativeConsentManager::Init();
    GdprManager::Init();
    TCFManager::Init();
    // A repeated Init does not add the handler twice while it is still registered.
    if (!_firstSceneHandlerRegistered) {
        Engine::SceneManager::SceneUnloaded.Add(RT_STATIC(PrivacyManager, OnFirstSceneUnloaded));
        _firstSceneHandlerRegistered = true;
    }
}

void PrivacyManager::OpenPrivacyPolicyURL() {
    Engine::Application::OpenURL(Core::OstrelData::Instance().PrivacyPolicy);
}

std::string PrivacyManager::GetIDFA() { return Engine::PlayerPrefs::GetString(LAST_IDFA_KEY); }

void PrivacyManager::SetIDFA(const std::string& advertisingId) {
    Engine::PlayerPrefs::SetString(LAST_IDFA_KEY, advertisingId);
}

Engine::RoutineHandle PrivacyManager::AskConsentAsync(bool isRevisiting) {
    return CoroutineManager::Invoke(ConsentFlow(isRevisiting));
}

void PrivacyManager::AskConsent(bool isRevisiting) { CoroutineManager::Invoke(ConsentFlow(isRevisiting)); }

Engine::Routine PrivacyManager::ConsentFlow(bool isRevisiting) {
    // Each way out below clears this flag; one that left it set would make later calls end here
    // without effect.
    if (_consentFlowRunning) co_return;
    _consentFlowRunning = true;
    if (_isFirstRequest) {
        // A flow that gets this far replaces the automatic ask. Both of its triggers go, the scene
        // handler and the delayed call, so the first request is not made a second time.
        UnregisterFirstSceneHandler();
        if (!_pendingAutomaticAsk.IsDone()) CoroutineManager::Stop(_pendingAutomaticAsk);
        _pendingAutomaticAsk = {};
    }

    // Early on the flow always gives the loader one frame, then waits while consent holds it, never past
    // TimeToWait after Init; once that time has passed it does not wait at all.
    const float timeToWait = static_cast<float>(_timeToWait);
    if (Elapsed() < timeToWait) {
        co_await Engine::WaitFrame();
        while (LoaderHoldRequired() && Elapsed() < timeToWait) co_await Engine::WaitFrame();
    }

    // A revisit that comes too early only warns and goes on, because the branch below tests
    // _isFirstRequest and not the argument. The opposite mismatch is refused and shows nothing.
    if (isRevisiting && _isFirstRequest) {
        Core::Log::Warning(Tag::PRIVACY,
                           "AskConsent called with isRevisiting = true, but it's actually the first request, "
                           "first request flow will be applied");
    } else if (!isRevisiting && !_isFirstRequest) {
        Core::Log::Error(Tag::PRIVACY,
                         "AskConsent called with isRevisiting = false, but it's not the first request");
        _consentFlowRunning = false;
        co_return;
    }

    if (_isFirstRequest) {
        // Cleared before the dialogs, so IsFirstRequest is already false while one is open.
        _isFirstRequest = false;
        // Without authorized tracking no dialog is asked for, yet the post-privacy stage below
        // still starts.
        if (NativeConsentManager::GetAuthorizationStatus() == AuthorizationStatus::Authorized) {
            if (Core::ResourceData::IsAdsAvailable()) {
                co_await Await(TCFManager::AskConsentAsync(false));
                // Only where the platform needs no consent does the own GDPR popup come into question.
                if (TCFManager::Status() == TCFStatus::NotNeeded)
                    co_await Await(GdprManager::AskConsentAsync(false));
            } else {
                co_await Await(PrivacyNoticeManager::AskConsentAsync(false));
            }
        }
        // The running flag is still set here, so a flow requested from within this stage ends at
        // once.
        Core::Internal::Initializer::PostPrivacyInitializeSystems();
        _consentFlowRunning = false;
        co_return;
    }

    // A revisit reopens what the user answered before: the platform's dialog, else the own popup, else
    // the privacy policy.
    if (NativeConsentManager::GetAuthorizationStatus() == AuthorizationStatus::Authorized &&
        Core::ResourceData::IsAdsAvailable()) {
        if (TCFManager::HasBeenShownBefore()) {
            co_await Await(TCFManager::AskConsentAsync(true));
            _consentFlowRunning = false;
            co_return;
        }
        // Only an answer given in the own popup counts; Unknown or TCFHandled falls through to the
        // policy page.
        const ConsentStatus status = GdprManager::GetStatus();
        if (status == ConsentStatus::Consented || status == ConsentStatus::Denied) {
            co_await Await(GdprManager::AskConsentAsync(true));
            _consentFlowRunning = false;
            co_return;
        }
    }
    OpenPrivacyPolicyURL();
    _consentFlowRunning = false;
}

bool PrivacyManager::LoaderHoldRequired() {
    // The test value outranks even the check for denied tracking.
    if (_loaderHoldForTests) return *_loaderHoldForTests;
    if (NativeConsentManager::GetAuthorizationStatus() == AuthorizationStatus::Denied) return false;
    if (GdprManager::LoaderHoldRequired() || TCFManager::LoaderHoldRequired()) return true;
    return NativeConsentManager::LoaderHoldRequired();
}

void PrivacyManager::OnFirstSceneUnloaded(Engine::Scene scene) {
    // Index 0 is the loader scene; any other unload leaves the handler registered.
    if (scene.BuildIndex() != 0) return;
    const float elapsed = Elapsed();
    const float timeToWait = static_cast<float>(_timeToWait);
    // With a limit of 5, an unload 1.25 seconds after Init asks at once if nothing holds the
    // loader, else schedules the ask 3.75 seconds later.
    if (elapsed > timeToWait || !LoaderHoldRequired()) {
        AskConsent(false);
    } else {
        _pendingAutomaticAsk = CoroutineManager::InvokeAfterSecondsRealtime(
            System::Action<bool>(RT_STATIC(PrivacyManager, AutomaticAsk)), false, timeToWait - elapsed);
    }
    // If the flow started above has already unregistered the handler, the flag makes this call
    // return at once.
    UnregisterFirstSceneHandler();
}

void PrivacyManager::AutomaticAsk(bool isRevisiting) {
    // Forgotten before the flow starts, so the flow does not stop the routine that is calling it.
    _pendingAutomaticAsk = {};
    AskConsent(isRevisiting);
}

void PrivacyManager::UnregisterFirstSceneHandler() {
    if (!_firstSceneHandlerRegistered) return;
    Engine::SceneManager::SceneUnloaded.Remove(RT_STATIC(PrivacyManager, OnFirstSceneUnloaded));
    _firstSceneHandlerRegistered = false;
}

float PrivacyManager::Elapsed() {
    return static_cast<float>(Engine::Time::RealtimeSinceStartup()) - _initTime;
}

void PrivacyManager::ResetForTests() {
    UnregisterFirstSceneHandler();
    if (!_pendingAutomaticAsk.IsDone()) CoroutineManager::Stop(_pendingAutomaticAsk);
    _pendingAutomaticAsk = {};
    _isFirstRequest = true;
    _consentFlowRunning = false;
    _initTime = 0.0f;
    _timeToWait = 5;
    _loaderHoldForTests.reset();
}

}  // namespace Zorv::Ostrel::Privacy
