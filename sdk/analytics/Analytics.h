// The one entry through which the system sends analytics events, user properties and caught exceptions.
// Every call goes to the backend (`Internal::BaseAnalyticsManager`) chosen at first use for the run.
#pragma once

#include <concepts>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/ads/AdAttemptResult.h"
#include "sdk/ads/AdType.h"
#include "sdk/ads/RewardedAttemptResult.h"
#include "sdk/analytics/BaseAnalyticsManager.h"
#include "sdk/analytics/EventParam.h"

namespace Zorv::Ostrel::GameData {

class Analytics {
public:
    static constexpr std::string_view LEVEL_DURATION_PARAM_KEY = "dur";

    // The adapter's registered name and the analytics SDK's entry type: both present selects the adapter.
    static constexpr std::string_view ADAPTER_TYPE_NAME =
        "Zorv.Ostrel.Data.FirebaseAnalyticsManager, Ostrel.Data.Core, Version=1.0.0.0, Culture=neutral, "
        "PublicKeyToken=null";
    static constexpr std::string_view SDK_ENTRY_TYPE_NAME =
        "Sdks.Analytics.Internal.Dispatcher, Sdks.Analytics";

    using Extras = std::span<const EventParam>;

    Analytics() = delete;

    // The backend, chosen at first use for the run: the adapter when it and the SDK are in the build,
    // else the placeholder.
    static Internal::BaseAnalyticsManager& Instance();
    static void Init();

    // Never throw to the caller.
    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::span<const EventParam> parameters);
    static void LogEvent(std::string_view name, std::initializer_list<EventParam> parameters) {
        LogEvent(name, std::span<const EventParam>(parameters.begin(), parameters.size()));
    }
    // The form with parameters when the pair holds them, else the form without.
    static void LogEvent(const Internal::BaseAnalyticsManager::QueuedEvent& event);
    static void LogException(const std::exception_ptr& error);

    static void SetUserProperty(std::string_view name, std::string_view value);
    // Decimal text.
    static void SetUserProperty(std::string_view name, std::int64_t value);
    // Invariant text, shortest form that reads back the same value.
    static void SetUserProperty(std::string_view name, double value);
    // Any other integer goes the 64-bit way (a plain int would otherwise be ambiguous).
    template <std::integral Integer>
    requires(!std::same_as<Integer, bool> &&
             !std::same_as<Integer, std::int64_t>) static void SetUserProperty(std::string_view name,
                                                                               Integer value) {
        SetUserProperty(name, static_cast<std::int64_t>(value));
    }
    static void SetUserProperty(std::string_view name, const char* value) {
        SetUserProperty(name, value == nullptr ? std::string_view() : std::string_view(value));
    }
    static void SetUserProperty(std::string_view name, const std::string& value) {
        SetUserProperty(name, std::string_view(value));
    }

    static std::string GetServiceLog();
    static std::string GetAppId();

    static void AddEventSentListener(std::string_view name,
                                     const Internal::BaseAnalyticsManager::EventSentListener& listener);
    static void RemoveEventSentListener(std::string_view name,
                                        const Internal::BaseAnalyticsManager::EventSentListener& listener);
    static void SubmitQueuedObjects();
    static std::int32_t GetImpressionCount(Monetization::AdType type);

    // The standard events: fixed parameters in a fixed order, then the caller's extras.
    static void LogLevelEndEvent(std::string_view mode, std::int32_t levelId, bool success, float duration,
                                 Extras extras = {});
    static void LogLevelEndEvent(std::int32_t levelId, bool success, float duration, Extras extras = {});
    static void LogLevelStartEvent(std::string_view mode, std::int32_t levelId, Extras extras = {});
    static void LogLastLevelPlayedEvent(Extras extras = {});
    static void LogGameCurrencyChangeEvent(std::string_view screen, std::string_view currency,
                                           std::int32_t value, std::string_view reason, Extras extras = {});
    static void LogGameCurrencyChangeEvent(std::string_view screen, std::string_view currency,
                                           std::int32_t change, std::int32_t final, std::string_view reason,
                                           Extras extras = {});
    // Then the impression count: the "<type>Seen" property and the threshold events of the format.
    static void LogFullscreenAdImpressionEvent(Monetization::AdType type, float cpm, std::string_view screen);
    static void LogBannerImpressionEvent(float cpm, std::int64_t latencyMilliseconds);
    static void LogInterAdAttemptEvent(Monetization::AdType type, std::string_view screen,
                                       Monetization::AdAttemptResult result);
    static void LogRewardedAdAttemptEvent(Monetization::AdType type, std::string_view screen,
                                          Monetization::RewardedAttemptResult result);
    static void LogFullscreenAdAttemptEvent(Monetization::AdType type, std::string_view screen,
                                            std::int32_t status);
    static void LogAdLoadedEvent(Monetization::AdType type, std::string_view network, double revenue,
                                 double latencyMilliseconds);
    static void LogAdRequestEvent(Monetization::AdType type, double ceiling);
    static void LogBannerClickEvent(std::string_view network, std::string_view placement,
                                    std::string_view creativeId, double revenue);
    static void LogFullscreenAdClickEvent(Monetization::AdType type, std::string_view network,
                                          std::string_view placement, std::string_view creativeId,
                                          double revenue);
    static void LogUserIdSetEvent(std::string_view id, std::string_view source);
    static void LogUserIdAttemptEvent(std::int32_t result, std::string_view attemptType);
    static void LogAdImpressionEvent(std::string_view platform, std::string_view source,
                                     std::string_view adUnitName, std::string_view format,
                                     std::optional<double> value, std::string_view currency);
    static void LogUserMadeProgressEvent(std::int32_t progress);

    // For tests only: replaces the backend (null: the default one again at next use).
    static void SetInstanceForTests(std::unique_ptr<Internal::BaseAnalyticsManager> instance);

    // For tests: a placeholder backend that also keeps what reached it.
    struct RecordedEvent {
        std::string name;
        std::vector<EventParam> parameters;
    };
    struct RecordedUserProperty {
        std::string name;
        std::string value;
    };
    static void StartRecordingForTests();
    static const std::vector<RecordedEvent>& RecordedEvents();
    static const std::vector<RecordedUserProperty>& RecordedUserProperties();
    static const std::vector<std::exception_ptr>& RecordedExceptions();
    // Forgets the backend, what was recorded and the backend's static state; the next use chooses again.
    static void ResetForTests();

private:
    static std::unique_ptr<Internal::BaseAnalyticsManager> CreateBackend();
    static void LogImpressionCount(Monetization::AdType type);

    // Owned, and never destroyed at exit: the backend detaches from other facades' listener chains when
    // destroyed, and at exit those may already be gone. Tests replace it through SetInstance.
    static inline Internal::BaseAnalyticsManager* _Instance = nullptr;
    static void SetInstance(std::unique_ptr<Internal::BaseAnalyticsManager> instance);
};

}  // namespace Zorv::Ostrel::GameData
