/*
 * Passes analytics calls on to one backend per process, held in `_Instance` and created by the
 * first call that needs it. The standard events are put together in `Parameters`, whose `Send`
 * hands the finished list to `LogEvent`; from there `Guarded` runs the backend call and turns an
 * exception into an error line. Ad impressions take a second step through `LogImpressionCount`,
 * which raises a count per ad type, reports it as a user property and may send threshold events to
 * three SDKs. Tests swap in a backend that copies what it receives into a static `Recording`.
 */
#include "sdk/analytics/Analytics.h"

#include <algorithm>

#include "runtime/Exception.h"
#include "runtime/TypeInfo.h"
#include "sdk/analytics/AnalyticsManagerPlaceholder.h"
#include "sdk/analytics/AnalyticsRemoteConfig.h"
#include "sdk/analytics/AppsFlyer.h"
#include "sdk/analytics/EventRate.h"
#include "sdk/analytics/FacebookSDK.h"
#include "sdk/core/Log.h"
#include "sdk/core/OstrelData.h"
#include "sdk/core/ServiceFactory.h"
#include "sdk/core/Tag.h"
#include "sdk/core/UserData.h"

namespace Zorv::Ostrel::GameData {
namespace {

struct Recording {
    std::vector<Analytics::RecordedEvent> events;
    std::vector<Analytics::RecordedUserProperty> userProperties;
    std::vector<std::exception_ptr> exceptions;
};

Recording& Recorded() {
    static Recording recording;
    return recording;
}

// Keeps every call, then behaves as the placeholder, so console lines stay what a real run writes.
class RecordingAnalyticsManager final : public AnalyticsManagerPlaceholder {
public:
    using AnalyticsManagerPlaceholder::SetUserProperty;

    // The arguments are views whose text may end with the call, so the record holds copies. The
    // using-declaration above keeps the base's number overloads visible, which this override would
    // otherwise hide.
    void SetUserProperty(std::string_view name, std::string_view value) override {
        Recorded().userProperties.push_back({std::string(name), std::string(value)});
        // Qualified to bypass virtual dispatch: a plain call would land in this override again and
        // never end.
        AnalyticsManagerPlaceholder::SetUserProperty(name, value);
    }
    void LogException(const std::exception_ptr& error) override {
        Recorded().exceptions.push_back(error);
        AnalyticsManagerPlaceholder::LogException(error);
    }
    void LogEvent(std::string_view name) override {
        Recorded().events.push_back({std::string(name), {}});
        AnalyticsManagerPlaceholder::LogEvent(name);
    }
    void LogEvent(std::string_view name, std::span<const EventParam> parameters) override {
        Recorded().events.push_back(
            {std::string(name), std::vector<EventParam>(parameters.begin(), parameters.end())});
        AnalyticsManagerPlaceholder::LogEvent(name, parameters);
    }
};

// The facade promises never to throw: a failing backend costs the one call and an error line.
template <class F>
void Guarded(F&& call) noexcept {
    try {
        call();
    } catch (...) {
        // Building the text or writing the line can throw as well, and leaving a noexcept function
        // that way would end the process through std::terminate. The inner catch therefore drops
        // the second failure.
        try {
            Core::Log::Error(Core::Internal::Tag::DATA,
                             "Analytics call failed: " + System::ExceptionText(std::current_exception()));
        } catch (...) {
        }
    }
}

// Builds the parameter list of a standard event: fixed parameters, then the caller's extras.
class Parameters {
public:
    // `fixed` only sizes the reservation; a wrong number costs a reallocation or some spare room,
    // not a parameter. The extras stay a view until `Send`, so the caller's array must live that
    // long.
    explicit Parameters(std::size_t fixed, Analytics::Extras extras) : _extras(extras) {
        _list.reserve(fixed + extras.size());
    }
    // The type of `value` decides the kind the backend sees: an int32 arrives as int, an int64 as
    // long, a float as float. Casting an argument therefore changes the data type of the event.
    template <class V>
    Parameters& Add(std::string key, V&& value) {
        _list.emplace_back(std::move(key), std::forward<V>(value));
        return *this;
    }
    // Extras go last and are not checked against the fixed keys, so a repeated key stays in the
    // list twice. Call once per object, as a second call would append the extras again.
    void Send(std::string_view name) {
        _list.insert(_list.end(), _extras.begin(), _extras.end());
        Analytics::LogEvent(name, std::span<const EventParam>(_list));
    }

private:
    Analytics::Extras _extras;
    std::vector<EventParam> _list;
};

// An empty list gives false, which switches that threshold off; a level listed twice still leads
// to one event.
bool Contains(const std::vector<int>& levels, std::int32_t value) {
    return std::find(levels.begin(), levels.end(), value) != levels.end();
}

// `AdType::Inter` with "_Attempt" gives "Inter_Attempt". Callers may pass the temporary on as a
// view because it lives until the end of the full expression that uses it.
std::string Named(Monetization::AdType type, std::string_view suffix) {
    std::string name = Monetization::AdTypeName(type);
    name.append(suffix);
    return name;
}

}  // namespace

std::unique_ptr<Internal::BaseAnalyticsManager> Analytics::CreateBackend() {
    const System::TypeInfo* adapter = System::TypeInfo::GetType(ADAPTER_TYPE_NAME);
    const System::TypeInfo* sdk = System::TypeInfo::GetType(SDK_ENTRY_TYPE_NAME);
    if (adapter != nullptr && sdk != nullptr) {
        const auto* factory = adapter->GetAttribute<Core::Internal::ServiceFactory>();
        const System::TypeInfo& base = System::TypeOf<Internal::BaseAnalyticsManager>();
        // A registered adapter without a factory, an abstract one or one outside the base class
        // falls through to the placeholder.
        if (factory != nullptr && !adapter->IsAbstract() && adapter->IsSubclassOf(base)) {
            // The factory returns an untyped pointer, so `CastInstance` has to turn it into a
            // pointer to the base before the static_cast, which adjusts nothing by itself. The
            // unique_ptr then owns the object.
            void* created = factory->create();
            return std::unique_ptr<Internal::BaseAnalyticsManager>(
                static_cast<Internal::BaseAnalyticsManager*>(adapter->CastInstance(created, base)));
        }
    }
    return std::make_unique<AnalyticsManagerPlaceholder>();
}

Internal::BaseAnalyticsManager& Analytics::Instance() {
    // Null means not chosen yet, at start or after a reset. If creation throws, `_Instance` stays
    // null and the next call tries again.
    if (_Instance == nullptr) SetInstance(CreateBackend());
    return *_Instance;
}

void Analytics::Init() { Instance().Init(); }

void Analytics::LogEvent(const Internal::BaseAnalyticsManager::QueuedEvent& event) {
    Guarded([&] { Instance().LogEvent(event); });
}

void Analytics::LogEvent(std::string_view name) {
    Guarded([&] { Instance().LogEvent(name); });
}

void Analytics::LogEvent(std::string_view name, std::span<const EventParam> parameters) {
    Guarded([&] { Instance().LogEvent(name, parameters); });
}

void Analytics::LogException(const std::exception_ptr& error) {
    Guarded([&] { Instance().LogException(error); });
}

void Analytics::SetUserProperty(std::string_view name, std::string_view value) {
    Guarded([&] { Instance().SetUserProperty(name, value); });
}

void Analytics::SetUserProperty(std::string_view name, std::int64_t value) {
    Guarded([&] { Instance().SetUserProperty(name, value); });
}

void Analytics::SetUserProperty(std::string_view name, double value) {
    Guarded([&] { Instance().SetUserProperty(name, value); });
}

std::string Analytics::GetServiceLog() { return Instance().GetServiceLog(); }

std::string Analytics::GetAppId() { return Instance().GetAppId(); }

void Analytics::AddEventSentListener(std::string_view name,
                                     const Internal::BaseAnalyticsManager::EventSentListener& listener) {
    // Listeners belong to the base class, not to an instance, so this does not go through
    // `Instance()` and works before a backend is chosen.
    Internal::BaseAnalyticsManager::AddEventSentListener(name, listener);
}

void Analytics::RemoveEventSentListener(std::string_view name,
                                        const Internal::BaseAnalyticsManager::EventSentListener& listener) {
    Internal::BaseAnalyticsManager::RemoveEventSentListener(name, listener);
}

void Analytics::SubmitQueuedObjects() {
    Guarded([] { Instance().SubmitQueuedObjects(); });
}

std::int32_t Analytics::GetImpressionCount(Monetization::AdType type) {
    return Internal::BaseAnalyticsManager::GetImpressionCount(type);
}

void Analytics::LogLevelEndEvent(std::string_view mode, std::int32_t levelId, bool success, float duration,
                                 Extras extras) {
    // Status is 1 for success and -1 for failure, never 0. With ("online", 7, false, 88.5f) the
    // event carries mode "online", id 7, status -1 and dur 88.5, followed by the extras.
    Parameters(4, extras)
        .Add("mode", mode)
        .Add("id", levelId)
        .Add("status", std::int32_t{success ? 1 : -1})
        .Add(std::string(LEVEL_DURATION_PARAM_KEY), duration)
        .Send("level_advanced");
}

void Analytics::LogLevelEndEvent(std::int32_t levelId, bool success, float duration, Extras extras) {
    Parameters(3, extras)
        .Add("id", levelId)
        .Add("status", std::int32_t{success ? 1 : -1})
        .Add(std::string(LEVEL_DURATION_PARAM_KEY), duration)
        .Send("level_advanced");
}

void Analytics::LogLevelStartEvent(std::string_view mode, std::int32_t levelId, Extras extras) {
    Parameters(2, extras).Add("mode", mode).Add("id", levelId).Send("level_start");
}

void Analytics::LogLastLevelPlayedEvent(Extras extras) {
    Parameters(1, extras).Add("level", Core::UserData::GetProgress()).Send("last_level_played");
    // This second SDK gets the bare name: neither the level nor the extras.
    AppsFlyer::LogEvent("Last_Level_Played");
}

void Analytics::LogGameCurrencyChangeEvent(std::string_view screen, std::string_view currency,
                                           std::int32_t value, std::string_view reason, Extras extras) {
    Parameters(4, extras)
        .Add("screen", screen)
        .Add("cur", currency)
        .Add("value", value)
        .Add("reason", reason)
        .Send("game_currency_change");
}

void Analytics::LogGameCurrencyChangeEvent(std::string_view screen, std::string_view currency,
                                           std::int32_t change, std::int32_t final, std::string_view reason,
                                           Extras extras) {
    // Same event name as the shorter form, with "final" added before "reason". A change of -5 that
    // ends at 20 sends value -5 and final 20.
    Parameters(5, extras)
        .Add("screen", screen)
        .Add("cur", currency)
        .Add("value", change)
        .Add("final", final)
        .Add("reason", reason)
        .Send("game_currency_change");
}

void Analytics::LogFullscreenAdImpressionEvent(Monetization::AdType type, float cpm,
                                               std::string_view screen) {
    Parameters(2, {}).Add("cpm", cpm).Add("screen", screen).Send(Named(type, "_Impression"));
    LogImpressionCount(type);
}

void Analytics::LogBannerImpressionEvent(float cpm, std::int64_t latencyMilliseconds) {
    // cpm is a price per thousand impressions, so one impression earns cpm / 1000: 3.0 gives
    // 0.003. The float literal keeps the revenue a float parameter like cpm.
    Parameters(3, {})
        .Add("cpm", cpm)
        .Add("revenue", cpm / 1000.0f)
        .Add("latency", latencyMilliseconds)
        .Send("Banner_Impression");
    LogImpressionCount(Monetization::AdType::Banner);
}

void Analytics::LogImpressionCount(Monetization::AdType type) {
    std::int32_t count = 0;
    Guarded([&] {
        // The count is kept under the type's name, so formats do not share one. If raising it
        // throws, `count` stays 0 and the code below goes on with that value.
        count = Internal::BaseAnalyticsManager::IncreaseImpressionCount(Monetization::AdTypeName(type));
    });
    SetUserProperty(Named(type, "Seen"), std::int64_t{count});
    const Core::OstrelData& data = Core::OstrelData::Instance();
    const std::string countText = std::to_string(count);
    // Thresholds exist for `Rewarded` and `Inter`; other types, `RewardedInter` included, stop at
    // the count and the property.
    if (type == Monetization::AdType::Rewarded) {
        if (Contains(data.FirebaseRewardedEventLevels, count)) LogEvent("Rewarded_Reached_" + countText);
        if (Contains(data.FacebookRewardedEventLevels, count))
            FacebookSDK::LogEvent("rewarded_reached_" + countText);
        if (Contains(data.AppsflyerRewardedEventLevels, count))
            AppsFlyer::LogEvent("rewarded_reached_" + countText);
    } else if (type == Monetization::AdType::Inter) {
        // The match is exact, and the three lists are independent. With Firebase levels [2, 10]
        // and the other two lists [10], the second impression sends just "Inter_Reached_2", and
        // the tenth sends one event to each SDK.
        if (Contains(data.FirebaseInterstitialEventLevels, count)) LogEvent("Inter_Reached_" + countText);
        if (Contains(data.FacebookInterstitialEventLevels, count))
            FacebookSDK::LogEvent("inter_reached_" + countText);
        if (Contains(data.AppsflyerInterstitialEventLevels, count))
            AppsFlyer::LogEvent("inter_reached_" + countText);
    }
}

void Analytics::LogInterAdAttemptEvent(Monetization::AdType type, std::string_view screen,
                                       Monetization::AdAttemptResult result) {
    // The enumerator's number is what gets sent, so renumbering the enum changes the meaning of
    // the reported data.
    LogFullscreenAdAttemptEvent(type, screen, static_cast<std::int32_t>(result));
}

void Analytics::LogRewardedAdAttemptEvent(Monetization::AdType type, std::string_view screen,
                                          Monetization::RewardedAttemptResult result) {
    LogFullscreenAdAttemptEvent(type, screen, static_cast<std::int32_t>(result));
}

void Analytics::LogFullscreenAdAttemptEvent(Monetization::AdType type, std::string_view screen,
                                            std::int32_t status) {
    Parameters(2, {}).Add("screen", screen).Add("status", status).Send(Named(type, "_Attempt"));
}

void Analytics::LogAdLoadedEvent(Monetization::AdType type, std::string_view network, double revenue,
                                 double latencyMilliseconds) {
    Parameters(3, {})
        .Add("network", network)
        .Add("revenue", revenue)
        .Add("latency", latencyMilliseconds)
        .Send(Named(type, "_Loaded"));
}

void Analytics::LogAdRequestEvent(Monetization::AdType type, double ceiling) {
    Parameters(1, {}).Add("ceiling", ceiling).Send(Named(type, "_Request"));
}

void Analytics::LogBannerClickEvent(std::string_view network, std::string_view placement,
                                    std::string_view creativeId, double revenue) {
    Parameters(4, {})
        .Add("network", network)
        .Add("placement", placement)
        .Add("creative", creativeId)
        .Add("revenue", revenue)
        .Send("Banner_Clicked");
}

void Analytics::LogFullscreenAdClickEvent(Monetization::AdType type, std::string_view network,
                                          std::string_view placement, std::string_view creativeId,
                                          double revenue) {
    Parameters(4, {})
        .Add("network", network)
        .Add("placement", placement)
        .Add("creative", creativeId)
        .Add("revenue", revenue)
        .Send(Named(type, "_Clicked"));
}

void Analytics::LogUserIdSetEvent(std::string_view id, std::string_view source) {
    Parameters(2, {}).Add("id", id).Add("source", source).Send("user_id_set");
}

void Analytics::LogUserIdAttemptEvent(std::int32_t result, std::string_view attemptType) {
    Parameters(2, {}).Add("result", result).Add("type", attemptType).Send("user_id_attempt");
}

void Analytics::LogAdImpressionEvent(std::string_view platform, std::string_view source,
                                     std::string_view adUnitName, std::string_view format,
                                     std::optional<double> value, std::string_view currency) {
    Guarded([&] { Instance().LogAdImpressionEvent(platform, source, adUnitName, format, value, currency); });
}

void Analytics::LogUserMadeProgressEvent(std::int32_t progress) {
    Guarded([&] { Instance().LogUserMadeProgressEvent(progress); });
}

void Analytics::SetInstance(std::unique_ptr<Internal::BaseAnalyticsManager> instance) {
    // Takes over the current backend so that it is deleted at the end of the function, when
    // `_Instance` already holds the new one or null. Deleting it first would leave `_Instance`
    // dangling while the destructor runs.
    std::unique_ptr<Internal::BaseAnalyticsManager> old(_Instance);
    _Instance = instance.release();
}

void Analytics::SetInstanceForTests(std::unique_ptr<Internal::BaseAnalyticsManager> instance) {
    SetInstance(std::move(instance));
}

void Analytics::StartRecordingForTests() {
    // Drops earlier records without calling the base class's reset, so a test can restart the
    // recording midway; `ResetForTests` clears both.
    Recorded() = Recording();
    SetInstance(std::make_unique<RecordingAnalyticsManager>());
}

// A reference to the live list: it grows with later calls and is emptied by a restart, so copy it
// to keep a snapshot.
const std::vector<Analytics::RecordedEvent>& Analytics::RecordedEvents() { return Recorded().events; }

const std::vector<Analytics::RecordedUserProperty>& Analytics::RecordedUserProperties() {
    return Recorded().userProperties;
}

const std::vector<std::exception_ptr>& Analytics::RecordedExceptions() { return Recorded().exceptions; }

void Analytics::ResetForTests() {
    Recorded() = Recording();
    SetInstance(nullptr);
    Internal::BaseAnalyticsManager::ResetForTests();
    Internal::EventRate::ResetForTests();
}

}  // namespace Zorv::Ostrel::GameData
