// The one entry through which the system sends analytics events, user properties and caught exceptions.
// Every call goes to the backend (`Internal::BaseAnalyticsManager`) chosen at first use for the run.
#pragma once

#include <concepts>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/analytics/BaseAnalyticsManager.h"
#include "sdk/analytics/EventParam.h"

namespace Zorv::Ostrel::GameData {

class Analytics {
public:
    static constexpr std::string_view LEVEL_DURATION_PARAM_KEY = "dur";

    Analytics() = delete;

    // The backend: the placeholder until the analytics SDK's adapter exists.
    static Internal::BaseAnalyticsManager& Instance();
    static void Init();

    // Never throw to the caller.
    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::span<const EventParam> parameters);
    static void LogEvent(std::string_view name, std::initializer_list<EventParam> parameters) {
        LogEvent(name, std::span<const EventParam>(parameters.begin(), parameters.size()));
    }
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
    // Forgets the backend and what was recorded.
    static void ResetForTests();

private:
    static inline std::unique_ptr<Internal::BaseAnalyticsManager> _Instance;
};

}  // namespace Zorv::Ostrel::GameData
