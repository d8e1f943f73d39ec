/*
 * Keeps a stored answer to whether the internet is reachable and tells two listener lists when it
 * changes. Init reads the settings, stores and announces a first answer, then registers Poll with
 * PeriodicUpdater; after that each poll compares a fresh reading with the stored one and notifies
 * only on a difference. The scene-unload handler empties one of the two lists, and the persistent
 * one stays.
 */
#include "sdk/core/ConnectionListener.h"

#include "engine/Application.h"
#include "engine/SceneManager.h"
#include "runtime/TypeBuilder.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/PeriodicUpdater.h"
#include "sdk/data/JsonSerializable.h"

namespace Zorv::Ostrel::Core {

RT_DEFINE_TYPE(ConnectionListener::ConnectionParams, "Zorv.Ostrel.Core.ConnectionListener+ConnectionParams",
               "Ostrel.Core") {
    type.Attribute(Tools::JsonSerializable{});
    RT_FIELD(interval);
}

namespace {

using Tools::Internal::ListenerControlExtensions;

}  // namespace

ConnectionListener::ConnectionParams ConnectionListener::_Params;

void ConnectionListener::Init() {
    // Missing or unreadable text keeps the defaults; the rate is fixed for the run from here on.
    _Params = GameData::RemoteConfigManager::GetJsonClass<ConnectionParams>(REMOTE_CONFIG_KEY)
                  .value_or(ConnectionParams());

    // The first answer is announced without a comparison, so listeners added before Init hear it
    // even when it is false, the value already stored.
    _Reachable = ReadReachability();
    Notify();

    // Registered as a whole again by a second Init, never twice.
    Engine::SceneManager::SceneUnloaded.Remove(UnloadAction());
    Engine::SceneManager::SceneUnloaded.Add(UnloadAction());
    // Runs through every pause (ads, background with frames), so the answer is fresh when play resumes.
    PeriodicUpdater::AddPeriodicUpdateListener(PollAction(), static_cast<float>(_Params.interval), true,
                                               PauseReason::All);
}

void ConnectionListener::Poll(float) {
    const bool reachable = ReadReachability();
    if (reachable == _Reachable) return;
    // Stored before the listeners run, so one that asks Reachable() during the call gets the same
    // value it was passed.
    _Reachable = reachable;
    Notify();
}

void ConnectionListener::Notify() {
    ListenerControlExtensions::SafeInvoke(_OnConnectionStatusChanged, _Reachable);
    ListenerControlExtensions::SafeInvoke(_OnConnectionStatusChangedPersistent, _Reachable);
}

void ConnectionListener::OnSceneUnloaded(Engine::Scene) { _OnConnectionStatusChanged = {}; }

bool ConnectionListener::ReadReachability() {
    // Local network and carrier both count as reachable; a switch between them is no change and
    // calls nobody.
    return Engine::Application::InternetReachability() != Engine::NetworkReachability::NotReachable;
}

void ConnectionListener::ResetForTests() {
    PeriodicUpdater::RemovePeriodicUpdateListener(PollAction());
    Engine::SceneManager::SceneUnloaded.Remove(UnloadAction());
    _Params = ConnectionParams();
    _OnConnectionStatusChanged = {};
    _OnConnectionStatusChangedPersistent = {};
    _Reachable = false;
}

// Builds a new action on each call. Removal relies on two such actions comparing equal, so adding
// and removing must both go through this method.
System::Action<float> ConnectionListener::PollAction() { return RT_STATIC(ConnectionListener, Poll); }

System::Action<Engine::Scene> ConnectionListener::UnloadAction() {
    return RT_STATIC(ConnectionListener, OnSceneUnloaded);
}

}  // namespace Zorv::Ostrel::Core
