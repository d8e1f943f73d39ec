// Runs every game-server request as a routine on one persistent component (object "CoroutineManager",
// kept across scene loads): an optional unscaled delay, attempts with exponential back-off while the
// network is reachable, a loading overlay shown only when an answer takes longer than 0.3 s, one
// "request_failed" event per request, and on final failure the failure callback no sooner than 1 s
// after the start, then the request's popup closing, then the overlay's release.
#pragma once

#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/routine/Routine.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"

class DataRequest;

class RequestManager : public Engine::Behaviour {
public:
    RT_CLASS(RequestManager);

    // Seconds before a failure is reported.
    static constexpr float MIN_GIVE_UP_TIME = 1.0f;
    // Cap of an attempt's time-out, in seconds.
    static constexpr int MAX_GIVE_UP_TIME = 10;
    // Seconds before the overlay shows.
    static constexpr float LOADING_DELAY = 0.3f;
    static constexpr int MAX_TRY_COUNT = 5;

    // Why a request is not sent at all; each takes the failure path of a language that is not online.
    enum class NoSendReason { None, UrlNotBuilt, EndpointNotSecure };

    using Callback = System::Chain<System::Action<std::string, std::string>>;

    RequestManager() = default;

    // The single instance, created on first use. Held by handle, never looked up by its object's name,
    // which the SDK's routine host shares.
    static RequestManager& Instance();

    Engine::RoutineHandle SendWebRequest(std::string url, Callback callback,
                                         std::shared_ptr<DataRequest> request,
                                         NoSendReason reason = NoSendReason::None);

    Engine::Routine SendWebRequestIEnumerator(std::string url, Callback callback,
                                              std::shared_ptr<DataRequest> request, NoSendReason reason);
    Engine::Routine Loading(std::shared_ptr<DataRequest> request);
    // Counts the frames' unscaled time from 0 while below `seconds`, a frame at a time; 0 or less returns
    // at once.
    static Engine::Routine WaitUnscaled(float seconds);
    Engine::Routine FailCoroutine(std::shared_ptr<DataRequest> request, double timeStarted);

    // For tests: destroys the instance's object.
    static void ResetForTests();

    static inline Engine::Ref<RequestManager> _Instance;

private:
    static void ApplyCloseBehaviour(const DataRequest& request);
    // "Loading screen is hidden." (a warning after a failure) and the request's overlay source released.
    static void ReleaseOverlay(const DataRequest& request, bool asWarning);
};
