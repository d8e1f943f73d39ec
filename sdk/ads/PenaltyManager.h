// Counts, per app session, the interstitials the user could have seen ("watched") and those lost to a
// missing connection ("missed"), and while offline gives a user with enough history and progress a
// penalty level by the watched share. The counters survive restarts in two stored lists; the level goes
// back to none whenever the device is online again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Scene.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "sdk/ads/Penalty.h"

namespace Zorv::Ostrel::Tools {

class PenaltyManager {
public:
    using Listener = System::Action<Penalty>;

    static constexpr std::string_view MISSED_INTERSTITIAL_DATA_KEY = "OST.MissedInterstitialData";
    static constexpr std::string_view WATCHED_INTERSTITIAL_DATA_KEY = "OST.WatchedInterstitialData";
    // At most this many thresholds count, one per level above none.
    static constexpr std::size_t MAX_THRESHOLDS = 4;

    PenaltyManager() = delete;

    // Start-up step: reads the remote settings once, loads the lists, opens a session entry when due,
    // listens to pauses and connectivity, and evaluates the level. A second call does nothing.
    static void Init();

    static Penalty Status() { return _Status; }
    static Penalty ForcedStatus() { return _ForcedStatus; }
    static bool Initialized() { return _Initialized; }
    // Set by the first counted change and never cleared: every later pause stores the lists again.
    static bool DataChanged() { return _DataChanged; }
    static std::int32_t SessionCount() { return _SessionCount; }
    static std::int32_t MinimumProgress() { return _MinimumProgress; }
    static const std::vector<float>& Thresholds() { return _Thresholds; }
    static const std::vector<std::int32_t>& MissedInterstitialData() { return _MissedInterstitialData; }
    static const std::vector<std::int32_t>& WatchedInterstitialData() { return _WatchedInterstitialData; }

    // Scene-scoped listeners, emptied on every scene unload; they hear a level change before the
    // persistent ones.
    static void AddListener(const Listener& listener);
    static void RemoveListener(const Listener& listener) { _OnStatusChanged.Remove(listener); }
    static void AddPersistentListener(const Listener& listener) { _OnStatusChangedPersistent.Add(listener); }
    static void RemovePersistentListener(const Listener& listener) {
        _OnStatusChangedPersistent.Remove(listener);
    }

    // The interstitial controller's reports: watched when a show starts or an online request finds no
    // fill, missed when a request is refused for want of a connection.
    static void RegisterInterstitialWatched();
    static void RegisterInterstitialMissed();

    // Watched over all counted interstitials of the kept sessions; 1 while nothing was missed.
    static float GetWatchedInterstitialRatio();

    // Admin: the level to take whenever one is evaluated, applied at once even while online. None gives
    // the evaluation back to the counters.
    static void ForcePenaltyStatus(Penalty status);

    // For tests: forgets every setting, counter, listener and hook.
    static void ResetForTests();

private:
    static void ReadSettings();
    static std::vector<std::int32_t> LoadList(std::string_view key);
    static void StoreList(std::string_view key, const std::vector<std::int32_t>& list);
    static void CheckSession();
    static void StartSessionEntry();
    static void Register(std::vector<std::int32_t>& list);
    static void EvaluateStatus();
    static void SetStatus(Penalty status);
    static void OnPause(bool paused);
    static void OnConnectionChanged(bool reachable);
    static void OnSceneUnloaded(Engine::Scene scene);
    static System::Action<bool> PauseAction();
    static System::Action<bool> ConnectionAction();
    static System::Action<Engine::Scene> UnloadAction();

    static inline Penalty _Status = Penalty::None;
    static inline Penalty _ForcedStatus = Penalty::None;
    static inline bool _DataChanged = false;
    static inline bool _Initialized = false;
    // False when the remote settings lack a member the evaluation needs: nothing is counted or stored.
    static inline bool _Enabled = false;
    static inline std::int32_t _SessionCount = 0;
    static inline std::int32_t _MinimumProgress = 0;
    static inline std::vector<float> _Thresholds;
    static inline std::vector<std::int32_t> _MissedInterstitialData;
    static inline std::vector<std::int32_t> _WatchedInterstitialData;
    static inline System::Chain<Listener> _OnStatusChanged;
    static inline System::Chain<Listener> _OnStatusChangedPersistent;
};

}  // namespace Zorv::Ostrel::Tools
