// Whether the internet is reachable, as last polled, and who hears when that changes. The poll runs at
// an interval remote configuration sets, read once per run; the routine host's call-after-connection
// waits on the answer.
#pragma once

#include <cstdint>

#include "engine/Scene.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Core {

class ConnectionListener {
public:
    // The polling settings, read from remote configuration as a JSON object.
    class ConnectionParams {
        RT_CLASS(ConnectionParams);

    public:
        // Seconds between polls; 0 or less polls every frame.
        std::int32_t interval = 5;
    };

    static constexpr std::string_view REMOTE_CONFIG_KEY = "OST_network_connectivity";

    ConnectionListener() = delete;

    // Start-up step: reads the interval, takes the first answer, tells both lists once, then polls.
    static void Init();

    // The stored answer; false until Init has run.
    static bool Reachable() { return _Reachable; }
    static const ConnectionParams& Params() { return _Params; }

    // Scene-scoped listeners: emptied on every scene unload.
    static void AddListener(const System::Action<bool>& listener) {
        _OnConnectionStatusChanged.Add(listener);
    }
    static void RemoveListener(const System::Action<bool>& listener) {
        _OnConnectionStatusChanged.Remove(listener);
    }
    static void AddPersistentListener(const System::Action<bool>& listener) {
        _OnConnectionStatusChangedPersistent.Add(listener);
    }
    static void RemovePersistentListener(const System::Action<bool>& listener) {
        _OnConnectionStatusChangedPersistent.Remove(listener);
    }

    // For tests: sets the stored answer without telling anyone.
    static void SetReachableForTests(bool reachable) { _Reachable = reachable; }
    // For tests: stops polling and forgets listeners, settings and the answer.
    static void ResetForTests();

private:
    static void Poll(float elapsed);
    static void OnSceneUnloaded(Engine::Scene scene);
    static bool ReadReachability();
    static void Notify();
    static System::Action<float> PollAction();
    static System::Action<Engine::Scene> UnloadAction();

    static ConnectionParams _Params;
    static inline System::Chain<System::Action<bool>> _OnConnectionStatusChanged;
    static inline System::Chain<System::Action<bool>> _OnConnectionStatusChangedPersistent;
    static inline bool _Reachable = false;
};

}  // namespace Zorv::Ostrel::Core
