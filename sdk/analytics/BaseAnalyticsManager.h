// The analytics backend behind the `Analytics` facade: the analytics SDK's adapter or the neutral
// placeholder. The facade holds exactly one for the run. The static state (queues held until the SDK is
// ready, user properties, event-sent listeners) is shared by whichever backend was chosen.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "runtime/Dictionary.h"
#include "runtime/TypeRegistration.h"
#include "sdk/ads/AdType.h"
#include "sdk/analytics/EventParam.h"
#include "sdk/analytics/UserPropertyConfig.h"

namespace Zorv::Ostrel::GameData::Internal {

class BaseAnalyticsManager {
    RT_CLASS(BaseAnalyticsManager);

public:
    static constexpr std::string_view USER_PROPERTIES_KEY = "OST.UserProperties";
    static constexpr std::string_view IMPRESSION_COUNT_PREFIX = "OST.ImpressionCount.";
    // Held items past this are dropped (one warning per run), so a run whose SDK never becomes ready
    // cannot grow without bound.
    static constexpr std::size_t MAX_QUEUED_ITEMS = 1000;

    using EventSentListener = System::Action<std::span<const EventParam>>;
    using QueuedEvent = std::pair<std::string, std::optional<std::vector<EventParam>>>;
    using QueuedUserProperty = std::pair<std::string, std::string>;

    virtual ~BaseAnalyticsManager();

    // Loads the user-property table (again at the first successful fetch), replays the saved properties,
    // listens for user ids and progress, then starts the backend itself (`InitInternal`).
    void Init();
    bool IsInitialized() const { return _isInitializedInternal; }

    // The facade's conversions: a 64-bit integer as decimal text, a double as invariant text.
    void SetUserProperty(std::string_view name, std::int64_t value);
    void SetUserProperty(std::string_view name, double value);
    void SetUserProperty(const std::pair<std::string, std::string>& property) {
        SetUserProperty(property.first, std::string_view(property.second));
    }
    // The form with parameters when the pair holds them, else the form without.
    void LogEvent(const QueuedEvent& event);

    virtual void InitInternal() = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
    virtual void SetUserId(std::string_view id) = 0;
    virtual void LogException(const std::exception_ptr& error) = 0;
    virtual void LogEvent(std::string_view name) = 0;
    virtual void LogEvent(std::string_view name, std::span<const EventParam> parameters) = 0;
    virtual std::string GetServiceLog() = 0;
    virtual std::string GetAppId() = 0;
    virtual void LogAdImpressionEvent(std::string_view platform, std::string_view source,
                                      std::string_view adUnitName, std::string_view format,
                                      std::optional<double> value, std::string_view currency) = 0;

    // The progress thresholds: attribution, analytics "level_reached_", "level_recurred_" + n for each
    // recurring n that divides the progress, social, then the "currentLevel" property.
    void LogUserMadeProgressEvent(std::int32_t progress);

    static void AddEventSentListener(std::string_view name, const EventSentListener& listener);
    static void RemoveEventSentListener(std::string_view name, const EventSentListener& listener);

    // Replays what was held before the SDK was ready: every property, the last user id, then the events
    // first in first out (each sampled now).
    void SubmitQueuedObjects();

    static std::int32_t IncreaseImpressionCount(std::string_view adTypeName);
    static std::int32_t GetImpressionCount(Monetization::AdType type);

    // User properties.
    static void ConfigureUserProperties();
    // The stored "OST.UserProperties" as name to text, in stored order; absent or unreadable gives none.
    static System::Dictionary<std::string, std::string> GetSavedUserProperties();
    static void SaveUserProperties(const System::Dictionary<std::string, std::string>& properties);
    // The names of the properties that ride on the event (a name twice when two entries match), or none.
    // Computed at the event's first send and kept for the run.
    static const std::optional<std::vector<std::string>>& GetAttachedUserProperties(
        std::string_view eventName);

    // Read access for diagnostics and tests.
    static const std::deque<QueuedEvent>& QueuedEvents() { return _QueuedEvents; }
    static const std::deque<QueuedUserProperty>& QueuedUserProperties() { return _QueuedUserProperties; }
    static const std::string& HeldUserId() { return _UserId; }
    static const System::Dictionary<std::string, std::string>& UserPropertyDict() {
        return _UserPropertyDict;
    }
    static const System::Dictionary<std::string, std::shared_ptr<UserPropertyConfig>>&
    UserPropertyConfigDict() {
        return _UserPropertyConfigDict;
    }
    static bool HasEventSentListeners(std::string_view name);

    // The SDK will never be ready in this run: the held items are dropped, and so is everything later.
    static void CloseQueues();
    static bool QueuesClosed() { return _QueuesClosed; }

    // Forgets every static state of the run (queues, properties, listeners, caches).
    static void ResetForTests();

protected:
    BaseAnalyticsManager() = default;
    BaseAnalyticsManager(const BaseAnalyticsManager&) = delete;
    BaseAnalyticsManager& operator=(const BaseAnalyticsManager&) = delete;

    // Holding until the SDK is ready. Past the cap, or once the queues are closed, the item is dropped
    // with a warning. Return whether the item was kept.
    static bool QueueEvent(std::string_view name, std::optional<std::span<const EventParam>> parameters);
    static bool QueueUserProperty(std::string_view name, std::string_view value);
    static void HoldUserId(std::string_view id) { _UserId = std::string(id); }

    // Setting a property once the SDK is ready: refused (cleared) without a configuration or a value;
    // "UP_changed_" on a change when asked; stored and saved; given to the SDK when it is a property.
    void ApplyUserProperty(std::string_view name, std::string_view value);
    // How the backend gives the SDK a property; none clears it.
    virtual void SetSdkUserProperty(std::string_view, const std::optional<std::string>&) {}

    // Appends "UP_" + name for each attached property that has a value. Returns whether any was listed.
    static bool AppendAttachedUserProperties(std::string_view eventName, std::vector<EventParam>& parameters);
    // The event-sent chain of the name, each listener isolated.
    static void RaiseEventSent(std::string_view name, std::span<const EventParam> parameters);

    bool _isInitializedInternal = false;

private:
    void OnUserIdReceived(std::string id, bool verified);

    static inline std::deque<QueuedEvent> _QueuedEvents;
    static inline std::deque<QueuedUserProperty> _QueuedUserProperties;
    static inline System::Dictionary<std::string, std::string> _UserPropertyDict;
    static inline System::Dictionary<std::string, std::shared_ptr<UserPropertyConfig>>
        _UserPropertyConfigDict;
    static inline System::Dictionary<std::string, std::optional<std::vector<std::string>>>
        _UserPropertyTargetEventsCache;
    static inline std::string _UserId;
    static inline System::Dictionary<std::string, System::Chain<EventSentListener>> _EventListeners;
    static inline bool _QueuesClosed = false;
    static inline bool _QueueFullWarned = false;

    bool _listening = false;
};

}  // namespace Zorv::Ostrel::GameData::Internal
