/*
 * Sends a game-server request as a routine and decides between delivery, retry, failure and a
 * silent drop. SendWebRequest starts the main routine, which runs Loading beside the first attempt
 * and hands a final failure to FailCoroutine. The three share the request object: `obj` holds the
 * current attempt and `_ended` tells Loading that the overlay must no longer open. `_ended` is
 * therefore set before any overlay is closed.
 */
#include "game/server/RequestManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "engine/routine/WaitFrame.h"
#include "framework/SafeListenerExtensions.h"
#include "game/menu/MenuView.h"
#include "game/popups/PopupController.h"
#include "game/server/DataRequest.h"
#include "game/server/RequestSources.h"
#include "runtime/TypeBuilder.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/Log.h"

RT_DEFINE_TYPE(RequestManager, "RequestManager", "Game") { type.Base<Engine::Behaviour>(); }

namespace {

using Zorv::Ostrel::Core::ConnectionListener;
using Zorv::Ostrel::Core::Log;
using Zorv::Tovak::Tools::SafeListenerExtensions;

}  // namespace

RequestManager& RequestManager::Instance() {
    if (!_Instance) {
        Engine::Ref<Engine::GameObject> host = Engine::GameObject::Create("CoroutineManager");
        _Instance = host->AddComponent<RequestManager>();
        Engine::Object::KeepAcrossSceneLoads(host);
    }
    return *_Instance;
}

void RequestManager::ResetForTests() {
    if (_Instance) Engine::Object::DestroyImmediate(&_Instance->GetGameObject());
    // Clearing the handle makes the next Instance() call build a new host object.
    _Instance = {};
}

Engine::RoutineHandle RequestManager::SendWebRequest(std::string url, Callback callback,
                                                     std::shared_ptr<DataRequest> request,
                                                     NoSendReason reason) {
    // Arguments are moved into the routine's own frame, so the request stays alive for as long as
    // the routine does.
    return StartRoutine(
        SendWebRequestIEnumerator(std::move(url), std::move(callback), std::move(request), reason));
}

Engine::Routine RequestManager::SendWebRequestIEnumerator(std::string url, Callback callback,
                                                          std::shared_ptr<DataRequest> request,
                                                          NoSendReason reason) {
    // Taken before the delay, so the delay counts towards the minimum failure time: after a 2 s
    // delay, an immediate failure is reported without a further wait.
    const double timeStarted = Engine::Time::RealtimeSinceStartup();
    const std::string tag = request->LogTag();

    const char* noSendWarning = nullptr;
    // An offline language is tested first and so hides any `reason` the caller passed.
    if (!RequestSources::LanguageOnline(request->targetLanguage)) {
        noSendWarning = "Language is offline. Request ignored.";
    } else if (reason == NoSendReason::UrlNotBuilt) {
        noSendWarning = "Request URL could not be built. Request ignored.";
    } else if (reason == NoSendReason::EndpointNotSecure) {
        noSendWarning = "Endpoint is not secure. Request ignored.";
    }
    if (noSendWarning != nullptr) {
        Log::Warning(tag, noSendWarning);
        // No attempt exists here, so Loading finds `obj` unset and shows the overlay at 0.3 s, and
        // FailCoroutine takes it down at 1 s. The request's delay is not applied.
        if (request->showLoader) StartRoutine(Loading(request));
        StartRoutine(FailCoroutine(request, timeStarted));
        co_return;
    }

    if (request->delay > 0.0f) co_await WaitUnscaled(request->delay);

    int tryCount = 0;
    // The count is of attempts, not of repeats: 0 and 1 both send once, and 9 is cut to 5. The
    // value -1 passes through the minimum and is recognised separately below as unlimited.
    const int cappedRetryCount = std::min(request->retryCount, MAX_TRY_COUNT);
    while (true) {
        Engine::WebRequest attempt = Engine::WebRequest::Get(url);
        attempt.SetTimeout(std::min(request->timeout, MAX_GIVE_UP_TIME));
        // Published before the send so that Loading can look at the attempt in progress.
        request->obj = attempt;
        // Started for the first attempt only, so one overlay spans all retries.
        if (request->showLoader && tryCount == 0) StartRoutine(Loading(request));
        co_await attempt.Send();

        // The language is compared only once an attempt is over, ahead of its result, so a switch
        // drops successes and failures alike and neither callback runs.
        if (RequestSources::CurrentLanguage() != request->targetLanguage) {
            Log::Warning(tag, "Language changed while request was in progress. Request ignored.");
            request->_ended = true;
            if (request->showLoader) {
                if (Engine::Ref<PopupController> popups = PopupController::Instance()) {
                    popups->CloseLoading(request.get());
                }
            }
            co_return;
        }

        if (attempt.Result() == Engine::WebRequest::Result::Success) {
            Log::Info(tag, "Request is successful.");
            // Set before the callback, so handlers already see the request as ended.
            request->_ended = true;
            SafeListenerExtensions::SafeInvoke(callback, url, attempt.Text());
            if (request->showLoader) ReleaseOverlay(*request, false);
            co_return;
        }

        const bool reachable = ConnectionListener::Reachable();
        // Tied to the first failure, which limits the event to one per request; if the network is
        // down at that moment, later failures do not send it either.
        if (tryCount == 0 && reachable) {
            // The URL without the player's id: an event never carries it.
            using Zorv::Ostrel::GameData::EventParam;
            const EventParam parameters[] = {
                EventParam("request_type", request->TypeName()),
                EventParam("language", Zorv::Ostrel::GameData::LanguageName(request->targetLanguage)),
                EventParam("url", request->UrlWithoutIds()),
                EventParam("error", attempt.Error()),
                EventParam("error_code", static_cast<std::int64_t>(attempt.ResponseCode())),
            };
            Zorv::Ostrel::GameData::Analytics::LogEvent("request_failed", parameters);
        }
        ++tryCount;
        if ((tryCount < cappedRetryCount || request->retryCount == -1) && ConnectionListener::Reachable()) {
            Log::Info(tag, "Request failed, trying to request again. Try count: " + std::to_string(tryCount));
            // Waits are 1, 3, 7 and 15 s after failures 1 to 4; unlimited retries go on to 31, 63
            // and then 127 s, where the exponent stops growing.
            const int exponent = std::min(tryCount, 7);
            const float wait = static_cast<float>((1 << exponent) - 1);
            if (wait > 0.0f) co_await WaitUnscaled(wait);
            continue;
        }
        Log::Warning(tag, "Request failed after " + std::to_string(tryCount) +
                              " tr(y/ies). Connection status: " +
                              (ConnectionListener::Reachable() ? "True" : "False"));
        StartRoutine(FailCoroutine(request, timeStarted));
        co_return;
    }
}

Engine::Routine RequestManager::Loading(std::shared_ptr<DataRequest> request) {
    co_await WaitUnscaled(LOADING_DELAY);
    // An ended request has released its overlay already (a delayed request that failed fast included):
    // showing it now would leave it up for good.
    if (request->HasEnded()) co_return;
    // Covers an attempt that has succeeded while the main routine has not yet resumed to set
    // `_ended`. A failed attempt does not stop the overlay, which is meant to stay through the
    // back-off.
    if (request->obj && request->obj->IsDone() &&
        request->obj->Result() == Engine::WebRequest::Result::Success) {
        co_return;
    }
    Log::Info(request->LogTag(), "Loading screen is shown.");
    if (Engine::Ref<PopupController> popups = PopupController::Instance()) popups->OpenLoading(request.get());
}

Engine::Routine RequestManager::WaitUnscaled(float seconds) {
    float counter = 0.0f;
    while (counter < seconds) {
        counter += Engine::Time::UnscaledDeltaTime();
        co_await Engine::WaitFrame();
    }
}

Engine::Routine RequestManager::FailCoroutine(std::shared_ptr<DataRequest> request, double timeStarted) {
    float passed = static_cast<float>(Engine::Time::RealtimeSinceStartup() - timeStarted);
    // `_ended` stays false during this wait and `onFail` is read only after it, so handlers
    // replaced meanwhile are the ones called.
    while (passed < MIN_GIVE_UP_TIME) {
        passed += Engine::Time::UnscaledDeltaTime();
        co_await Engine::WaitFrame();
    }
    request->_ended = true;
    SafeListenerExtensions::SafeInvoke(request->onFail);
    // Runs after the callback, so popups the callback opened can be closed here too.
    ApplyCloseBehaviour(*request);
    if (request->showLoader) ReleaseOverlay(*request, true);
}

void RequestManager::ApplyCloseBehaviour(const DataRequest& request) {
    Engine::Ref<PopupController> popups = PopupController::Instance();
    if (!popups) return;
    switch (request.closePopupsAfterFail) {
        case CloseBehaviour::CloseAll:
            popups->CloseAllExcept<MenuView>();
            break;
        case CloseBehaviour::CloseLast:
            popups->CloseLast();
            break;
        case CloseBehaviour::None:
            break;
    }
}

void RequestManager::ReleaseOverlay(const DataRequest& request, bool asWarning) {
    if (asWarning) {
        Log::Warning(request.LogTag(), "Loading screen is hidden.");
    } else {
        Log::Info(request.LogTag(), "Loading screen is hidden.");
    }
    // The request's address names the overlay source, matching OpenLoading. This also runs when
    // the overlay never opened, as after a quick success, so "hidden" can be logged without
    // "shown".
    if (Engine::Ref<PopupController> popups = PopupController::Instance()) popups->CloseLoading(&request);
}
