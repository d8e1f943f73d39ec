/*
 * Holds what analytics backends share: queues for early calls, user properties with their remote
 * settings, listeners for sent events, progress events and ad impression counts. Queued items wait
 * until SubmitQueuedObjects replays them through the ordinary calls or CloseQueues discards them.
 * ApplyUserProperty updates the property table and its saved copy before it turns to the SDK, and
 * the same table supplies the values attached to events.
 */
#include "sdk/analytics/BaseAnalyticsManager.h"

#include <algorithm>

#include "engine/PlayerPrefs.h"
#include "runtime/Text.h"
#include "runtime/TypeBuilder.h"
#include "sdk/analytics/AnalyticsRemoteConfig.h"
#include "sdk/analytics/AppsFlyer.h"
#include "sdk/analytics/EventRate.h"
#include "sdk/analytics/FacebookSDK.h"
#include "sdk/cloud/UserIdentification.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/Log.h"
#include "sdk/core/OstrelData.h"
#include "sdk/core/Tag.h"
#include "sdk/core/UserData.h"
#include "sdk/data/OstrelJson.h"
#include "sdk/data/OstrelJsonSafeParser.h"

namespace Zorv::Ostrel::GameData::Internal {
namespace {

using Core::Log;
using Core::LogLevel;
using Core::Internal::Tag;

bool Contains(const std::vector<int>& levels, std::int32_t value) {
    return std::find(levels.begin(), levels.end(), value) != levels.end();
}

void WarnNamed(std::string_view prefix, std::string_view name) {
    if (!Log::CompareLevel(LogLevel::Warning)) return;
    std::string line(prefix);
    line.append(name);
    Log::Warning(Tag::DATA, line);
}

}  // namespace

RT_DEFINE_TYPE(BaseAnalyticsManager, "Zorv.Ostrel.GameData.Internal.BaseAnalyticsManager", "Ostrel.Core") {}

// The listeners are bound to this object, so they must be removed before it goes. The fetch hook
// added by Init is bound to a static method and does not depend on the object.
BaseAnalyticsManager::~BaseAnalyticsManager() {
    if (!_listening) return;
    UserIdentification::RemoveUserIDListener(RT_METHOD(this, BaseAnalyticsManager, OnUserIdReceived));
    Core::UserData::RemoveProgressListener(RT_METHOD(this, BaseAnalyticsManager, LogUserMadeProgressEvent));
}

void BaseAnalyticsManager::Init() {
    // Settings come first: ApplyUserProperty treats a name without an entry in this table as unset
    // and deletes its stored value.
    ConfigureUserProperties();
    AnalyticsRemoteConfig::AddFirstSuccessfulFetchListener(
        RT_STATIC(BaseAnalyticsManager, ConfigureUserProperties));
    for (const auto& [name, value] : GetSavedUserProperties()) SetUserProperty(name, std::string_view(value));
    // Keeps a second Init from subscribing again, which would handle each progress change twice.
    if (!_listening) {
        _listening = true;
        UserIdentification::AddUserIDListener(RT_METHOD(this, BaseAnalyticsManager, OnUserIdReceived));
        Core::UserData::AddProgressListener(RT_METHOD(this, BaseAnalyticsManager, LogUserMadeProgressEvent));
    }
    // Runs after the saved properties are set and the listeners are in place, so a backend has to
    // accept calls before its own start-up.
    InitInternal();
}

void BaseAnalyticsManager::OnUserIdReceived(std::string id, bool) { SetUserId(id); }

// The converted text is a temporary that ends with this call, so an override that keeps the value
// must copy it.
void BaseAnalyticsManager::SetUserProperty(std::string_view name, std::int64_t value) {
    SetUserProperty(name, std::string_view(System::ToText(value)));
}

void BaseAnalyticsManager::SetUserProperty(std::string_view name, double value) {
    SetUserProperty(name, std::string_view(System::ToText(value)));
}

void BaseAnalyticsManager::LogEvent(const QueuedEvent& event) {
    if (event.second.has_value()) {
        LogEvent(event.first, std::span<const EventParam>(*event.second));
    } else {
        LogEvent(event.first);
    }
}

// Each target has its own list of levels, while currentLevel is set whatever the lists say. It is
// set last, so the events here go out before the property changes.
void BaseAnalyticsManager::LogUserMadeProgressEvent(std::int32_t progress) {
    const Core::OstrelData& data = Core::OstrelData::Instance();
    const std::string progressText = std::to_string(progress);
    if (Contains(data.AppsflyerProgressEventLevels, progress))
        AppsFlyer::LogEvent("level_reached_" + progressText);
    if (Contains(data.FirebaseProgressEventLevels, progress)) LogEvent("level_reached_" + progressText);
    // With entries 5 and 10, progress 20 logs level_recurred_5 and level_recurred_10, each with
    // level = 20, while 15 logs only the first. Progress 0 is a multiple of every positive entry.
    for (const int every : data.FirebaseRecurringProgressEventLevels) {
        // A zero or negative entry in the asset would divide by zero; it marks nothing.
        if (every <= 0 || progress % every != 0) continue;
        const EventParam level("level", progress);
        LogEvent("level_recurred_" + std::to_string(every), std::span<const EventParam>(&level, 1));
    }
    if (Contains(data.FacebookProgressEventLevels, progress))
        FacebookSDK::LogEvent("level_reached_" + progressText);
    SetUserProperty("currentLevel", std::string_view(progressText));
}

void BaseAnalyticsManager::AddEventSentListener(std::string_view name, const EventSentListener& listener) {
    const std::string key(name);
    if (auto* chain = _EventListeners.Find(key)) {
        chain->Add(listener);
        return;
    }
    System::Chain<EventSentListener> chain;
    chain.Add(listener);
    _EventListeners.Add(key, std::move(chain));
}

void BaseAnalyticsManager::RemoveEventSentListener(std::string_view name, const EventSentListener& listener) {
    const std::string key(name);
    auto* chain = _EventListeners.Find(key);
    if (chain == nullptr) return;
    chain->Remove(listener);
    // An empty chain goes together with its key, so a key in the table means there is a listener;
    // HasEventSentListeners relies on this.
    if (chain->IsEmpty()) _EventListeners.Remove(key);
}

bool BaseAnalyticsManager::HasEventSentListeners(std::string_view name) {
    return _EventListeners.ContainsKey(std::string(name));
}

void BaseAnalyticsManager::RaiseEventSent(std::string_view name, std::span<const EventParam> parameters) {
    if (_EventListeners.Count() == 0) return;
    const auto* chain = _EventListeners.Find(std::string(name));
    if (chain == nullptr) return;
    // A copy: a listener may add or remove listeners of this name while the chain runs.
    const System::Chain<EventSentListener> listeners = *chain;
    Tools::Internal::ListenerControlExtensions::SafeInvoke(listeners, parameters);
}

// Properties go first, then the user id, then events, so that both are set by the time the queued
// events are sent. Each queue is replayed in order of arrival.
void BaseAnalyticsManager::SubmitQueuedObjects() {
    while (!_QueuedUserProperties.empty()) {
        // Taken off the queue before the call, so an item whose call throws is not sent again
        // later. The backend must be ready by now: an item queued again here would be picked up by
        // this same loop.
        QueuedUserProperty property = std::move(_QueuedUserProperties.front());
        _QueuedUserProperties.pop_front();
        SetUserProperty(property.first, std::string_view(property.second));
    }
    if (!_UserId.empty()) SetUserId(_UserId);
    while (!_QueuedEvents.empty()) {
        QueuedEvent event = std::move(_QueuedEvents.front());
        _QueuedEvents.pop_front();
        LogEvent(event);
    }
}

bool BaseAnalyticsManager::QueueEvent(std::string_view name,
                                      std::optional<std::span<const EventParam>> parameters) {
    if (_QueuesClosed) {
        WarnNamed("Firebase not initialized, dropped event: ", name);
        return false;
    }
    // The newcomer is dropped and the waiting items are kept. The limit applies to each queue
    // separately, but the warning is given once for both.
    if (_QueuedEvents.size() >= MAX_QUEUED_ITEMS) {
        if (!_QueueFullWarned) {
            _QueueFullWarned = true;
            WarnNamed("Analytics queue is full, dropped: ", name);
        }
        return false;
    }
    WarnNamed("Firebase not initialized, queued event: ", name);
    // The span does not own its parameters, so they are copied to outlive the caller. No list
    // stays distinct from an empty one, so the replay picks the overload the event came in by.
    std::optional<std::vector<EventParam>> copy;
    if (parameters.has_value()) copy.emplace(parameters->begin(), parameters->end());
    _QueuedEvents.emplace_back(std::string(name), std::move(copy));
    return true;
}

bool BaseAnalyticsManager::QueueUserProperty(std::string_view name, std::string_view value) {
    if (_QueuesClosed) {
        WarnNamed("Firebase not initialized, dropped user property: ", name);
        return false;
    }
    if (_QueuedUserProperties.size() >= MAX_QUEUED_ITEMS) {
        if (!_QueueFullWarned) {
            _QueueFullWarned = true;
            WarnNamed("Analytics queue is full, dropped: ", name);
        }
        return false;
    }
    _QueuedUserProperties.emplace_back(std::string(name), std::string(value));
    return true;
}

// From here on the queue methods refuse new items. Whatever still waits is lost, the user id
// included, so SubmitQueuedObjects has to run first if it is to be sent.
void BaseAnalyticsManager::CloseQueues() {
    _QueuesClosed = true;
    _QueuedEvents.clear();
    _QueuedUserProperties.clear();
    _UserId.clear();
}

// The count is kept in the prefs, and the first impression returns 1. The name must be the text
// AdTypeName gives, such as "Banner", or GetImpressionCount reads a different key.
std::int32_t BaseAnalyticsManager::IncreaseImpressionCount(std::string_view adTypeName) {
    std::string key(IMPRESSION_COUNT_PREFIX);
    key.append(adTypeName);
    const std::int32_t count = Engine::PlayerPrefs::GetInt(key, 0) + 1;
    Engine::PlayerPrefs::SetInt(key, count);
    return count;
}

std::int32_t BaseAnalyticsManager::GetImpressionCount(Monetization::AdType type) {
    std::string key(IMPRESSION_COUNT_PREFIX);
    key.append(Monetization::AdTypeName(type));
    return Engine::PlayerPrefs::GetInt(key, 0);
}

void BaseAnalyticsManager::ConfigureUserProperties() {
    _UserPropertyConfigDict = AnalyticsRemoteConfig::ReadUserPropertyConfigs();
}

System::Dictionary<std::string, std::string> BaseAnalyticsManager::GetSavedUserProperties() {
    System::Dictionary<std::string, std::string> saved;
    try {
        const std::string text = Engine::PlayerPrefs::GetString(USER_PROPERTIES_KEY);
        if (text.empty()) return saved;
        const Tools::JsonObject parsed = Tools::OstrelJson::SafeParser::Execute(text);
        if (parsed.Kind() != Tools::JsonObject::ValueKind::Object) return saved;
        for (const auto& [name, value] : *parsed.DictValue())
            saved.Set(name, value.StringValue().value_or(""));
    } catch (...) {
        // Unreadable text means no saved properties; the next save writes it anew.
        saved.Clear();
    }
    return saved;
}

void BaseAnalyticsManager::SaveUserProperties(
    const System::Dictionary<std::string, std::string>& properties) {
    Engine::PlayerPrefs::SetString(USER_PROPERTIES_KEY, Tools::OstrelJson::Serialize(properties));
}

// Finds the properties whose settings target this event, by equal text or by
// EventRate::CheckMatch, and caches the answer per event name. No value means that no property
// targets it; this is cached too, so such events do not scan the table again. The result refers
// into the cache and must not be held across a change to it.
const std::optional<std::vector<std::string>>& BaseAnalyticsManager::GetAttachedUserProperties(
    std::string_view eventName) {
    const std::string key(eventName);
    if (const auto* cached = _UserPropertyTargetEventsCache.Find(key)) return *cached;
    std::optional<std::vector<std::string>> names;
    for (const auto& [property, config] : _UserPropertyConfigDict) {
        if (config == nullptr) continue;
        for (const std::string& target : config->targetEvents) {
            if (target == eventName || EventRate::CheckMatch(eventName, target)) {
                if (!names.has_value()) names.emplace();
                names->push_back(property);
            }
        }
    }
    _UserPropertyTargetEventsCache.Set(key, std::move(names));
    return *_UserPropertyTargetEventsCache.Find(key);
}

// True means the event is targeted, even if nothing was added because the properties have no
// stored value. A stored user_group of "7" becomes the parameter UP_user_group with "7".
bool BaseAnalyticsManager::AppendAttachedUserProperties(std::string_view eventName,
                                                        std::vector<EventParam>& parameters) {
    const auto& names = GetAttachedUserProperties(eventName);
    if (!names.has_value()) return false;
    for (const std::string& name : *names) {
        if (const std::string* value = _UserPropertyDict.Find(name))
            parameters.emplace_back("UP_" + name, *value);
    }
    return true;
}

void BaseAnalyticsManager::ApplyUserProperty(std::string_view name, std::string_view value) {
    const std::string key(name);
    const auto* config = _UserPropertyConfigDict.Find(key);
    // An empty value and a property without settings both mean unset: the stored copy goes, the
    // SDK is given no value, and the prefs are written only if something was removed.
    if (config == nullptr || *config == nullptr || value.empty()) {
        if (_UserPropertyDict.Remove(key)) SaveUserProperties(_UserPropertyDict);
        SetSdkUserProperty(name, std::nullopt);
        if (Log::CompareLevel(LogLevel::Warning))
            Log::WarningSilent(Tag::DATA, key + " is a null user property");
        return;
    }
    // Sharing the settings and copying the old value keeps both valid if logging the change below
    // leads to the tables being altered.
    const std::shared_ptr<UserPropertyConfig> settings = *config;
    const std::string* stored = _UserPropertyDict.Find(key);
    const std::optional<std::string> previous =
        stored == nullptr ? std::nullopt : std::optional<std::string>(*stored);
    // A first value logs "value" alone; going from "7" to "8" logs "value" as "8" and "old" as
    // "7"; setting "8" again logs nothing. The table is updated afterwards, so it still holds the
    // old value while this event is logged.
    if (settings->logChanges && (!previous.has_value() || *previous != value)) {
        std::vector<EventParam> parameters;
        parameters.emplace_back("value", std::string(value));
        if (previous.has_value()) parameters.emplace_back("old", *previous);
        LogEvent("UP_changed_" + key, std::span<const EventParam>(parameters));
    }
    _UserPropertyDict.Set(key, std::string(value));
    SaveUserProperties(_UserPropertyDict);
    // Without isProperty the value is stored and can be attached to events, but it is not set in
    // the SDK.
    if (settings->isProperty) {
        SetSdkUserProperty(name, std::string(value));
        if (Log::CompareLevel(LogLevel::Info)) {
            std::string line = "Setting user property ";
            line.append(name).append(": ").append(value);
            Log::Info(Tag::DATA, line);
        }
    }
}

// Clears memory and reopens the queues; saved properties and impression counts in the prefs are
// left as they are.
void BaseAnalyticsManager::ResetForTests() {
    _QueuedEvents.clear();
    _QueuedUserProperties.clear();
    _UserPropertyDict.Clear();
    _UserPropertyConfigDict.Clear();
    _UserPropertyTargetEventsCache.Clear();
    _UserId.clear();
    _EventListeners.Clear();
    _QueuesClosed = false;
    _QueueFullWarned = false;
}

}  // namespace Zorv::Ostrel::GameData::Internal
