/*
 * Runs routines for static code on a single component that survives scene loads. The delayed calls
 * and the web request each build a private routine and hand it to Invoke, which creates the host
 * if needed and starts the routine there. Each routine waits on its own condition, such as frames,
 * real time, the stored network answer or a finished request, and then calls the action it was
 * given. Stopping needs the handle that the start returned.
 */
#include "sdk/core/CoroutineManager.h"

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/WebRequest.h"
#include "runtime/TypeBuilder.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/ListenerControlExtensions.h"

namespace Zorv::Ostrel::Core::Internal {

RT_DEFINE_TYPE(CoroutineManager, "Zorv.Ostrel.Core.Internal.CoroutineManager", "Ostrel.Core") {
    type.Base<Engine::Behaviour>();
}

CoroutineManager& CoroutineManager::Instance() {
    // Also true after the host was destroyed, so the next start makes a new one; routines of the
    // old host are not carried over.
    if (!_Instance) {
        Engine::Ref<Engine::GameObject> host = Engine::GameObject::Create("CoroutineManager");
        _Instance = host->AddComponent<CoroutineManager>();
        Engine::Object::KeepAcrossSceneLoads(host);
    }
    return *_Instance;
}

Engine::RoutineHandle CoroutineManager::Invoke(Engine::Routine routine) {
    return Instance().StartRoutine(std::move(routine));
}

Engine::RoutineHandle CoroutineManager::Invoke(const std::function<Engine::Routine()>& makeRoutine) {
    // The host is fetched before the function is called, so it already exists if that function
    // itself uses this class.
    CoroutineManager& host = Instance();
    return host.StartRoutine(makeRoutine());
}

Engine::RoutineHandle CoroutineManager::InvokeAfterFrames(System::Action<> action, int frameCount) {
    return Invoke(AfterFrames(std::move(action), frameCount));
}

Engine::RoutineHandle CoroutineManager::InvokeAfterSecondsRealtime(System::Action<> action, float seconds) {
    return Invoke(AfterSecondsRealtime(std::move(action), seconds));
}

Engine::RoutineHandle CoroutineManager::InvokeAfterConnection(System::Action<> action) {
    return Invoke(AfterConnection(std::move(action)));
}

Engine::RoutineHandle CoroutineManager::SendWebRequest(std::string url, System::Action<std::string> callback,
                                                       int timeout) {
    return Invoke(SendRequest(std::move(url), std::move(callback), timeout));
}

// Without a live host nothing runs, so there is nothing to stop (and no host is made for it).
void CoroutineManager::Stop(const Engine::RoutineHandle& handle) {
    if (_Instance) _Instance->StopRoutine(handle);
}

Engine::Routine CoroutineManager::AfterFrames(System::Action<> action, int frameCount) {
    for (int counter = 0; counter < frameCount; ++counter) co_await Engine::WaitFrame();
    // A null action is allowed: the routine still waits its frames and then ends without a call.
    if (!action.IsNull()) action();
}

Engine::Routine CoroutineManager::AfterSecondsRealtime(System::Action<> action, float seconds) {
    co_await Engine::WaitRealSeconds(seconds);
    if (!action.IsNull()) action();
}

Engine::Routine CoroutineManager::AfterConnection(System::Action<> action) {
    // This waits on the polled answer and not on the network itself, so with the default interval
    // the action can come up to about 5 seconds after the connection returns. Before
    // ConnectionListener::Init has run the answer is false and the action keeps waiting.
    co_await Engine::WaitUntil([] { return ConnectionListener::Reachable(); });
    if (!action.IsNull()) action();
}

// The parameters are taken by value because the routine outlives the call that starts it: its
// frame keeps these copies while it is suspended, whereas references could dangle.
Engine::Routine CoroutineManager::SendRequest(std::string url, System::Action<std::string> callback,
                                              int timeout) {
    Engine::WebRequest request = Engine::WebRequest::Get(std::move(url));
    request.SetTimeout(timeout);
    co_await request.Send();
    // The result is checked before the text is used, so the body of a failed response never
    // reaches the callback. A successful but empty body looks the same to the callback as a
    // failure.
    const std::string body =
        request.Result() == Engine::WebRequest::Result::Success ? request.Text() : std::string();
    Tools::Internal::ListenerControlExtensions::SafeInvoke(callback, body);
}

void CoroutineManager::ResetForTests() {
    if (_Instance) Engine::Object::DestroyImmediate(&_Instance->GetGameObject());
    _Instance = {};
}

}  // namespace Zorv::Ostrel::Core::Internal
