/*
 * Runs the consent dialog as a state machine around _Status, which the adapter's two callbacks and
 * the waiting routines both write. LoadCMP puts one adapter in the slot, subscribes to it and
 * starts the load. AskConsentAsync then starts a routine that reads _Status frame by frame, opens
 * the dialog once it is loaded and ends when OnClosed sets Completed. State is set before each
 * call into the adapter, so that a report raised inside the call is not overwritten afterwards.
 */
#include "sdk/privacy/TCFManager.h"

#include <exception>
#include <limits>
#include <string>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/routine/WaitFrame.h"
#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/EventParam.h"
#include "sdk/analytics/RC.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/AppPauseTracker.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/Log.h"
#include "sdk/core/OstrelData.h"
#include "sdk/core/Tag.h"
#include "sdk/core/UIElements.h"
#include "sdk/privacy/BaseCMP.h"
#include "sdk/privacy/CMPPlaceholder.h"
#include "sdk/privacy/DidomiCMP.h"
#include "sdk/privacy/GdprManager.h"
#include "sdk/privacy/NativeConsentManager.h"

namespace Zorv::Ostrel::Privacy {
namespace {

using Core::Log;
using Core::Internal::CoroutineManager;
using Core::Internal::Tag;
using GameData::EventParam;

constexpr std::string_view kDidomi = "didomi";

std::string NameOf(TCFStatus status) { return System::Enum::ToString(status); }

}  // namespace

std::shared_ptr<Internal::BaseCMP>& TCFManager::CMPSlot() {
    // Never destroyed at exit: the adapter leaves the platform's listeners when destroyed, and at exit the
    // platform may already be gone.
    static auto* slot = new std::shared_ptr<Internal::BaseCMP>();
    return *slot;
}

// Borrowed pointer: the slot keeps ownership, so it must not be kept across ResetForTests.
Internal::BaseCMP* TCFManager::CMP() { return CMPSlot().get(); }

bool TCFManager::IsLoaded() { return CMPSlot() != nullptr; }

void TCFManager::Init() {
    switch (Internal::NativeConsentManager::GetAuthorizationStatus()) {
        case AuthorizationStatus::NotDetermined:
            // Remembered so that ResetForTests removes the listener only when this branch has
            // added it.
            _authorizationListenerAdded = true;
            Internal::NativeConsentManager::AddAuthorizationStatusChangedListener(
                RT_STATIC(TCFManager, OnAuthorizationStatusChanged));
            break;
        case AuthorizationStatus::Authorized:
            LoadCMP();
            break;
        case AuthorizationStatus::Restricted:
        case AuthorizationStatus::Denied:
            break;
    }
}

void TCFManager::OnAuthorizationStatusChanged(AuthorizationStatus status) {
    // The listener stays registered after the answer; a repeated Authorized report stops at
    // LoadCMP's IsLoaded check.
    if (status == AuthorizationStatus::Authorized) LoadCMP();
}

void TCFManager::LoadCMP() {
    if (IsLoaded()) {
        Log::Info(Tag::PRIVACY, "CMP already loaded");
        return;
    }
    // Must come before Load: a status reported from inside Load would be lost if the reset ran
    // after it.
    _Status = TCFStatus::None;

    std::shared_ptr<Internal::BaseCMP> cmp;
    if (_CMPFactoryForTests) cmp = _CMPFactoryForTests();
    // Also reached when a test factory returns null, so the normal choice is the fallback.
    if (!cmp) {
        const std::string manager =
            GameData::RemoteConfigManager::GetStringValue(GameData::RC::OST_consent_manager, kDidomi);
        // Didomi needs all three: a build outside the editor, an API key, and a configured manager
        // equal to "didomi". Any other manager name gives the placeholder, even when a key is set.
        if (Engine::Application::IsEditor() || Core::OstrelData::Instance().DidomiApiKey.empty() ||
            manager != kDidomi) {
            Log::Info(Tag::PRIVACY, "Using placeholder CMP");
            cmp = std::make_shared<Internal::CMPPlaceholder>();
        } else {
            Log::Info(Tag::PRIVACY, "Using Didomi as CMP");
            cmp = std::make_shared<Internal::DidomiCMP>();
        }
    }

    // The slot is filled and both listeners are attached before Load, so a failure reported during
    // Load reaches OnLoadCompleted and its event can still read the adapter's name.
    CMPSlot() = cmp;
    cmp->onLoadCompleted.Add(RT_STATIC(TCFManager, OnLoadCompleted));
    cmp->onClosed.Add(RT_STATIC(TCFManager, OnClosed));
    cmp->Load();
}

Engine::RoutineHandle TCFManager::AskConsentAsync(bool forced) {
    if (!IsLoaded()) LoadCMP();
    return Start(forced ? ForcedRoutine() : AutomaticRoutine());
}

Engine::RoutineHandle TCFManager::Start(Engine::Routine routine) {
    // Finished handles are swept on each start, so the list that ResetForTests stops holds little
    // more than running routines.
    std::erase_if(_Routines, [](const Engine::RoutineHandle& handle) { return handle.IsDone(); });
    Engine::RoutineHandle handle = CoroutineManager::Invoke(std::move(routine));
    if (!handle.IsDone()) _Routines.push_back(handle);
    return handle;
}

Engine::Routine TCFManager::AutomaticRoutine() {
    // Only None becomes Loading; a status already reported, such as Loaded or FailedToLoad, is
    // kept and handled on the first pass.
    if (_Status == TCFStatus::None) _Status = TCFStatus::Loading;
    float waited = 0.0f;
    while (true) {
        if (_Status == TCFStatus::Loading) {
            // Time in the background, or behind a pausing feature, is not the platform's loading time.
            if (Core::AppPauseTracker::IsPaused()) {
                co_await Engine::WaitFrame();
                continue;
            }
            // The frame's time is added before the test and the limit itself still passes: with
            // 0.5 s frames, pass 10 reaches 5.0 and waits on, pass 11 reaches 5.5 and times out.
            waited += Engine::Time::UnscaledDeltaTime();
            if (waited > MAX_INITIAL_WAIT_TIME) {
                Log::Info(Tag::PRIVACY, "TCF timed out");
                // The routine ends here, so a load that finishes later updates _Status but opens
                // no notice by itself.
                _Status = TCFStatus::TimedOut;
                if (IsLoaded()) LogStatusEvent();
                co_return;
            }
            co_await Engine::WaitFrame();
        } else if (_Status == TCFStatus::Loaded) {
            // Set before Show: if the dialog closed inside that call, writing Showing afterwards
            // would erase Completed and the loop below would never end.
            _Status = TCFStatus::Showing;
            Show(waited);
            while (_Status != TCFStatus::Completed) co_await Engine::WaitFrame();
            co_return;
        } else {
            // Covers a failed load, an earlier time-out, and a dialog that is already open or
            // completed, so a second automatic call opens nothing.
            Log::Info(Tag::PRIVACY, "TCF not loaded: " + NameOf(_Status));
            co_return;
        }
    }
}

Engine::Routine TCFManager::ForcedRoutine() {
    // Only a retry after a time-out covers the screen; the blocker is left alone otherwise.
    bool blocking = false;
    if (_Status == TCFStatus::TimedOut) {
        blocking = SetLoadingBlockerActive(true);
        // Load is not called again; the retry only gives the load already requested more time to
        // report.
        _Status = TCFStatus::Loading;
    }
    float waited = 0.0f;
    while (_Status == TCFStatus::Loading) {
        // Tested before the frame is added: with 1 s frames, a total of 3 still waits and 4 gives
        // up. The blocker is hidden here because co_return skips the call after the loop.
        if (waited > MAX_FORCED_WAIT_TIME) {
            if (blocking) SetLoadingBlockerActive(false);
            co_return;
        }
        // Paused frames count here: the user asked for the dialog and is waiting for it.
        waited += Engine::Time::UnscaledDeltaTime();
        co_await Engine::WaitFrame();
    }
    // Hidden before the dialog opens, so the blocker does not stay over it.
    if (blocking) SetLoadingBlockerActive(false);

    // Completed is accepted as well, which lets a revisit reopen the dialog after an earlier
    // close. Showing is not, so an open dialog is not opened twice.
    if (_Status == TCFStatus::Loaded || _Status == TCFStatus::Completed) {
        _Status = TCFStatus::Showing;
        ForcedShow(waited);
        while (_Status != TCFStatus::Completed) co_await Engine::WaitFrame();
        co_return;
    }
    Log::Info(Tag::PRIVACY, "TCF not loaded: " + NameOf(_Status));
}

// The result tells ForcedRoutine whether there is a blocker to hide later; a null reference and an
// exception both give false.
bool TCFManager::SetLoadingBlockerActive(bool active) {
    try {
        Engine::Ref<Engine::GameObject> blocker = Core::Internal::UIElements::LoadingBlocker();
        if (!blocker) return false;
        blocker->SetActive(active);
        return true;
    } catch (...) {
        // Without the blocker the retry still runs; the screen is just not covered.
        Log::Error(Tag::PRIVACY,
                   "Loading blocker unavailable: " + System::ExceptionText(std::current_exception()));
        return false;
    }
}

void TCFManager::Show(float loadTime) {
    Log::Info(Tag::PRIVACY, "TCF will be shown");
    // Nothing is stored here: only the dialog's close records the answer, so a run ended while the
    // notice is open keeps the status it had.
    if (Internal::BaseCMP* cmp = CMP()) cmp->Show();
    LogStatusEvent(loadTime, "auto");
}

void TCFManager::ForcedShow(float loadTime) {
    Log::Info(Tag::PRIVACY, "TCF will be shown");
    // Raised before ForceShow, so that a close arriving inside the call is already recognised as a
    // revisit.
    _forcedShowOpen = true;
    if (Internal::BaseCMP* cmp = CMP()) cmp->ForceShow();
    LogStatusEvent(loadTime, "forced");
}

void TCFManager::OnLoadCompleted(TCFStatus status) {
    // Kept before the overwrite, since it alone tells a late report from one in time. After a late
    // Loaded, the next forced call skips the wait and the blocker.
    const TCFStatus previous = _Status;
    _Status = status;
    if (status == TCFStatus::FailedToLoad) LogStatusEvent();
    if (previous == TCFStatus::TimedOut) {
        if (status == TCFStatus::FailedToLoad) {
            Log::Warning(Tag::PRIVACY, "TCF failed to load after timeout");
        } else {
            Log::Warning(Tag::PRIVACY, "TCF loaded after timeout, status: " + NameOf(status));
        }
    } else {
        Log::Info(Tag::PRIVACY, "TCF status: " + NameOf(status));
    }
}

void TCFManager::OnClosed() {
    Log::Info(Tag::PRIVACY, "TCF completed");
    // Releases the routine that is waiting for the close, on its next frame.
    _Status = TCFStatus::Completed;
    // Sent before AddShowCount, so "value" counts earlier closes only: the first close on an
    // install sends 0 and then stores 1.
    LogStatusEvent();
    // The user answered the platform's dialog (whoever opened it), which is what TCFHandled records. A
    // revisit's preferences change the platform's own answer and store nothing here.
    const bool forced = _forcedShowOpen;
    // Cleared on every close, so a later automatic dialog is not mistaken for a revisit.
    _forcedShowOpen = false;
    if (!forced) GdprManager::SetStatus(ConsentStatus::TCFHandled);
    AddShowCount();
}

std::int32_t TCFManager::GetShowCount() { return Engine::PlayerPrefs::GetInt(SHOW_COUNT_KEY, 0); }

void TCFManager::AddShowCount() {
    const std::int32_t count = GetShowCount();
    // A count at the top of the range stays there rather than wrapping to a negative number.
    if (count == std::numeric_limits<std::int32_t>::max()) return;
    Engine::PlayerPrefs::SetInt(SHOW_COUNT_KEY, count + 1);
}

bool TCFManager::LoaderHoldRequired() {
    // With a count of 0 the hold lasts through None and Loading and ends on any other status, a
    // time-out included. With a count of 1 or more there is no hold.
    return (_Status == TCFStatus::None || _Status == TCFStatus::Loading) && !HasBeenShownBefore();
}

void TCFManager::LogStatusEvent(std::optional<float> loadTime, std::string_view reason) {
    const Internal::BaseCMP* cmp = CMP();
    std::vector<EventParam> parameters{
        EventParam("status", static_cast<std::int32_t>(_Status)),
        EventParam("value", GetShowCount()),
        EventParam("type", cmp != nullptr ? cmp->Name() : std::string()),
    };
    // Without a load time the reason is dropped too, leaving three parameters.
    if (loadTime.has_value()) {
        parameters.emplace_back("dur", *loadTime);
        parameters.emplace_back("reason", reason);
    }
    GameData::Analytics::LogEvent("tcf_status", parameters);
}

void TCFManager::RaiseConsentChanged(TCFVendorConsentStatus ad, TCFVendorConsentStatus analytics) {
    Tools::Internal::ListenerControlExtensions::SafeInvoke(_OnConsentChanged, ad, analytics);
}

void TCFManager::SetHasBeenShownBeforeForTests(bool shown) {
    if (shown) {
        Engine::PlayerPrefs::SetInt(SHOW_COUNT_KEY, 1);
    } else {
        // Deleting the key makes GetShowCount fall back to its default of 0.
        Engine::PlayerPrefs::DeleteKey(SHOW_COUNT_KEY);
    }
}

void TCFManager::ResetForTests() {
    for (const Engine::RoutineHandle& handle : _Routines) {
        // Stopped before _Status is reset below: a routine waiting for Completed would otherwise
        // go on polling into the next test.
        if (!handle.IsDone()) CoroutineManager::Stop(handle);
    }
    _Routines.clear();
    if (std::shared_ptr<Internal::BaseCMP>& cmp = CMPSlot()) {
        // A test may still hold the adapter; what it raises later must not reach the next run.
        cmp->onLoadCompleted.Remove(RT_STATIC(TCFManager, OnLoadCompleted));
        cmp->onClosed.Remove(RT_STATIC(TCFManager, OnClosed));
        cmp.reset();
    }
    if (_authorizationListenerAdded) {
        Internal::NativeConsentManager::RemoveAuthorizationStatusChangedListener(
            RT_STATIC(TCFManager, OnAuthorizationStatusChanged));
        _authorizationListenerAdded = false;
    }
    _Status = TCFStatus::None;
    _OnConsentChanged = {};
    _forcedShowOpen = false;
    _CMPFactoryForTests = {};
}

}  // namespace Zorv::Ostrel::Privacy
