// The SDK's routine host: one component on an object kept across scene loads, on which static SDK code
// starts routines and delayed calls without owning a component of its own.
#pragma once

#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/routine/Routine.h"
#include "runtime/Action.h"

namespace Zorv::Ostrel::Core::Internal {

class CoroutineManager : public Engine::Behaviour {
public:
    RT_CLASS(CoroutineManager);

    CoroutineManager() = default;

    // The host, created (object "CoroutineManager", kept across loads) when none is alive.
    static CoroutineManager& Instance();

    static Engine::RoutineHandle Invoke(Engine::Routine routine);
    // Calls the function once and starts the routine it returns.
    static Engine::RoutineHandle Invoke(const std::function<Engine::Routine()>& makeRoutine);
    // 0 or less calls the action inside this call; 1 in the next frame.
    static Engine::RoutineHandle InvokeAfterFrames(System::Action<> action, int frameCount);
    // Real time: unaffected by the time scale.
    static Engine::RoutineHandle InvokeAfterSecondsRealtime(System::Action<> action, float seconds);
    template <class T>
    static Engine::RoutineHandle InvokeAfterSecondsRealtime(System::Action<T> action, T value,
                                                            float seconds) {
        return Invoke(AfterSecondsRealtimeWith<T>(std::move(action), std::move(value), seconds));
    }
    // Calls the action in the first frame in which the network is reachable (ConnectionListener).
    static Engine::RoutineHandle InvokeAfterConnection(System::Action<> action);
    // An HTTP GET; the callback gets the body on success and "" on any failure (time-out included).
    static Engine::RoutineHandle SendWebRequest(std::string url, System::Action<std::string> callback,
                                                int timeout);
    static void Stop(const Engine::RoutineHandle& handle);

    // For tests: destroys the host.
    static void ResetForTests();

private:
    static Engine::Routine AfterFrames(System::Action<> action, int frameCount);
    static Engine::Routine AfterSecondsRealtime(System::Action<> action, float seconds);
    static Engine::Routine AfterConnection(System::Action<> action);
    static Engine::Routine SendRequest(std::string url, System::Action<std::string> callback, int timeout);
    template <class T>
    static Engine::Routine AfterSecondsRealtimeWith(System::Action<T> action, T value, float seconds) {
        co_await Engine::WaitRealSeconds(seconds);
        if (!action.IsNull()) action(value);
    }

    static inline Engine::Ref<CoroutineManager> _Instance;
};

}  // namespace Zorv::Ostrel::Core::Internal
