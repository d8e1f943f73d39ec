/*
 * Turns counts of watched and missed interstitials into a penalty level. Each list holds one
 * counter per kept session, newest last, so a report raises the last element. `Init` reads the
 * settings first, since the session limit and the enabled flag steer the later steps. After that,
 * counted interstitials, connectivity changes and forced levels move the status, and apart from
 * the test reset each change goes through `SetStatus`, which notifies the listeners. Pausing
 * writes the lists to `PlayerPrefs`; resuming may open a new session entry.
 */
#include "sdk/ads/PenaltyManager.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>

#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "runtime/Dictionary.h"
#include "sdk/analytics/RC.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/Log.h"
#include "sdk/core/SessionTracker.h"
#include "sdk/core/Tag.h"
#include "sdk/core/UserData.h"
#include "sdk/data/JsonObject.h"
#include "sdk/data/OstrelJson.h"

namespace Zorv::Ostrel::Tools {

using Core::BaseMonoManager;
using Core::ConnectionListener;
using Core::Log;
using Core::Internal::Tag;
using Engine::PlayerPrefs;
using GameData::RC;
using GameData::RemoteConfigManager;
using Internal::ListenerControlExtensions;

namespace {

// A remote object replaces this one whole; "session_count" is carried but never read.
constexpr std::string_view DEFAULT_SETTINGS =
    R"({"session_count": 0, "session_limit": 10, "minimum_progress": 50, "thresholds": [10, 25, 50, 75]})";

}  // namespace

void PenaltyManager::Init() {
    if (_Initialized) return;
    _Initialized = true;
    ReadSettings();
    if (_Enabled) {
        _MissedInterstitialData = LoadList(MISSED_INTERSTITIAL_DATA_KEY);
        _WatchedInterstitialData = LoadList(WATCHED_INTERSTITIAL_DATA_KEY);
        // Must follow both loads: an empty list counts as a reason to open an entry.
        CheckSession();
        BaseMonoManager::AddPauseListener(PauseAction());
    }
    // Hooked even when the penalty is off, because a forced level still has to follow
    // connectivity.
    ConnectionListener::AddPersistentListener(ConnectionAction());
    // Covers a start that is already offline, without waiting for a connectivity change.
    EvaluateStatus();
    // Removing first keeps a single hook if one is already registered.
    Engine::SceneManager::SceneUnloaded.Remove(UnloadAction());
    Engine::SceneManager::SceneUnloaded.Add(UnloadAction());
}

void PenaltyManager::ReadSettings() {
    const JsonObject::MapHandle defaults = OstrelJson::Deserialize(DEFAULT_SETTINGS).DictValue();
    const std::optional<System::Dictionary<std::string, JsonObject>> remote =
        RemoteConfigManager::GetJsonDictionary<JsonObject>(RC::OST_penalty, *defaults);
    const System::Dictionary<std::string, JsonObject> settings = remote.value_or(*defaults);

    JsonObject value;
    // Negative keeps nothing, the same as an absent limit.
    _SessionCount = settings.TryGetValue("session_limit", value) ? std::max(value.IntValue(), 0) : 0;

    // Without the progress floor or the thresholds there is nothing to evaluate against: the penalty
    // stays off and the stored lists are left as they are.
    JsonObject minimumProgress;
    JsonObject thresholds;
    // Thresholds must be an array; a bare number such as 50 turns the penalty off just as a
    // missing member does.
    _Enabled = settings.TryGetValue("minimum_progress", minimumProgress) &&
               settings.TryGetValue("thresholds", thresholds) &&
               thresholds.Kind() == JsonObject::ValueKind::Array;
    if (!_Enabled) {
        _SessionCount = 0;
        Log::Warning(Tag::ADS, "Penalty settings lack minimum_progress or thresholds; the penalty is off");
        return;
    }
    _MinimumProgress = minimumProgress.IntValue();
    const JsonObject::ArrayHandle entries = thresholds.ArrayValue();
    const std::size_t used = std::min(entries->size(), MAX_THRESHOLDS);
    // Whole percents become shares, so 25 gives 0.25. This appends without clearing first, relying
    // on `Init` to run it once.
    for (std::size_t i = 0; i < used; ++i) {
        _Thresholds.push_back(static_cast<float>((*entries)[i].IntValue()) / 100.0f);
    }
}

// Splits on commas and keeps one element per field, so positions still match sessions when a field
// is bad: "1,x,3" gives {1, 0, 3}. Empty text gives an empty list, not a single 0.
std::vector<std::int32_t> PenaltyManager::LoadList(std::string_view key) {
    const std::string text = PlayerPrefs::GetString(key, "");
    std::vector<std::int32_t> list;
    if (text.empty()) return list;
    bool warned = false;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view field = std::string_view(text).substr(
            start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::optional<std::int32_t> number = RemoteConfigManager::ToInt(field);
        // A count below zero is as corrupt as one that is no number: it could make the shares of the
        // kept sessions meaningless (a zero or negative total).
        const bool counts = number.has_value() && *number >= 0;
        if (!counts && !warned) {
            warned = true;
            Log::Warning(Tag::ADS, std::string("Stored ") + std::string(key) +
                                       " holds a value that is not a count; it counts as 0");
        }
        list.push_back(counts ? *number : 0);
        if (comma == std::string::npos) break;
        // After a trailing comma `start` equals the text's length, which is still valid for `find`
        // and `substr` and gives one last empty field.
        start = comma + 1;
    }
    return list;
}

// Writes the form `LoadList` reads, {3, 4, 1} as "3,4,1"; an empty list becomes empty text.
void PenaltyManager::StoreList(std::string_view key, const std::vector<std::int32_t>& list) {
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(list[i]);
    }
    PlayerPrefs::SetString(key, text);
}

void PenaltyManager::CheckSession() {
    if (Core::SessionTracker::IsNewSession() || _MissedInterstitialData.empty() ||
        _WatchedInterstitialData.empty()) {
        StartSessionEntry();
    }
}

// Opens the entry in both lists together and drops the oldest ones past the limit: with a limit of
// 3, {1, 2, 3, 4} becomes {3, 4, 0}. A limit of 0 drops the new entry too and leaves both lists
// empty.
void PenaltyManager::StartSessionEntry() {
    const auto limit = static_cast<std::size_t>(_SessionCount);
    for (std::vector<std::int32_t>* list : {&_MissedInterstitialData, &_WatchedInterstitialData}) {
        list->push_back(0);
        if (list->size() > limit)
            list->erase(list->begin(), list->end() - static_cast<std::ptrdiff_t>(limit));
    }
    _DataChanged = true;
}

void PenaltyManager::RegisterInterstitialWatched() { Register(_WatchedInterstitialData); }

void PenaltyManager::RegisterInterstitialMissed() { Register(_MissedInterstitialData); }

void PenaltyManager::Register(std::vector<std::int32_t>& list) {
    // With a limit of 0 a new entry would vanish at once, and `back()` below would have no
    // element.
    if (!_Enabled || _SessionCount == 0) return;
    if (list.empty()) StartSessionEntry();
    // A stored counter may already sit at the top of the range; it stays there.
    if (list.back() < std::numeric_limits<std::int32_t>::max()) ++list.back();
    _DataChanged = true;
    EvaluateStatus();
}

float PenaltyManager::GetWatchedInterstitialRatio() {
    // 64-bit sums, because adding two full 32-bit counters already overflows 32 bits.
    std::int64_t missed = 0;
    std::int64_t watched = 0;
    for (std::int32_t count : _MissedInterstitialData) missed += count;
    for (std::int32_t count : _WatchedInterstitialData) watched += count;
    // Also keeps 0 / 0 out of the division when nothing has been counted yet.
    if (missed == 0) return 1.0f;
    return static_cast<float>(static_cast<double>(watched) / static_cast<double>(missed + watched));
}

void PenaltyManager::ForcePenaltyStatus(Penalty status) {
    _ForcedStatus = status;
    SetStatus(status);
}

// Picks the level while offline. When history or progress is short it returns without touching the
// status, so the level already set stays.
void PenaltyManager::EvaluateStatus() {
    if (ConnectionListener::Reachable()) return;
    // A forced level skips the history and progress checks.
    if (_ForcedStatus != Penalty::None) {
        SetStatus(_ForcedStatus);
        return;
    }
    // The shorter list decides how many sessions of history there are.
    const std::size_t entries = std::min(_MissedInterstitialData.size(), _WatchedInterstitialData.size());
    if (_Thresholds.empty() || entries < static_cast<std::size_t>(_SessionCount) ||
        Core::UserData::GetProgress() < _MinimumProgress) {
        return;
    }
    const float ratio = GetWatchedInterstitialRatio();
    // Each threshold above the share adds one level. With 10, 25, 50 and 75 percent, 3 watched and
    // 7 missed give 0.3, which is below two of them: `Yellow`. The comparison is strict, so
    // exactly 0.75 stays `None`. `MAX_THRESHOLDS` keeps the count within the enum.
    const auto level = std::count_if(_Thresholds.begin(), _Thresholds.end(),
                                     [ratio](float threshold) { return ratio < threshold; });
    SetStatus(static_cast<Penalty>(level));
}

void PenaltyManager::SetStatus(Penalty status) {
    if (status == _Status) return;
    // Stored before the listeners run, so one that reads `Status()` sees the new level.
    _Status = status;
    ListenerControlExtensions::SafeInvoke(_OnStatusChanged, status);
    ListenerControlExtensions::SafeInvoke(_OnStatusChangedPersistent, status);
}

void PenaltyManager::AddListener(const Listener& listener) { _OnStatusChanged.Add(listener); }

void PenaltyManager::OnPause(bool paused) {
    if (paused) {
        if (!_DataChanged) return;
        StoreList(MISSED_INTERSTITIAL_DATA_KEY, _MissedInterstitialData);
        StoreList(WATCHED_INTERSTITIAL_DATA_KEY, _WatchedInterstitialData);
        return;
    }
    // A resume may begin a new session, which needs its own counters.
    CheckSession();
}

void PenaltyManager::OnConnectionChanged(bool reachable) {
    if (reachable) {
        // Clears a forced level from view as well, but `_ForcedStatus` stays and returns at the
        // next offline evaluation.
        SetStatus(Penalty::None);
    } else {
        EvaluateStatus();
    }
}

void PenaltyManager::OnSceneUnloaded(Engine::Scene) { _OnStatusChanged = {}; }

void PenaltyManager::ResetForTests() {
    BaseMonoManager::RemovePauseListener(PauseAction());
    ConnectionListener::RemovePersistentListener(ConnectionAction());
    Engine::SceneManager::SceneUnloaded.Remove(UnloadAction());
    _Status = Penalty::None;
    _ForcedStatus = Penalty::None;
    _DataChanged = false;
    _Initialized = false;
    _Enabled = false;
    _SessionCount = 0;
    _MinimumProgress = 0;
    _Thresholds.clear();
    _MissedInterstitialData.clear();
    _WatchedInterstitialData.clear();
    _OnStatusChanged = {};
    _OnStatusChangedPersistent = {};
}

// Adding and removing both use this function, so the removal names the same action that was added.
System::Action<bool> PenaltyManager::PauseAction() { return RT_STATIC(PenaltyManager, OnPause); }

System::Action<bool> PenaltyManager::ConnectionAction() {
    return RT_STATIC(PenaltyManager, OnConnectionChanged);
}

System::Action<Engine::Scene> PenaltyManager::UnloadAction() {
    return RT_STATIC(PenaltyManager, OnSceneUnloaded);
}

}  // namespace Zorv::Ostrel::Tools
