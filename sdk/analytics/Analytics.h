// The one entry through which the system sends analytics events and caught exceptions. No analytics
// backend exists yet: every call only writes the neutral backend's info line under "DATA".
#pragma once

#include <exception>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/analytics/EventParam.h"

namespace Zorv::Ostrel::GameData {

class Analytics {
public:
    static constexpr std::string_view LEVEL_DURATION_PARAM_KEY = "dur";

    Analytics() = delete;

    // Never throw to the caller.
    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::span<const EventParam> parameters);
    static void LogEvent(std::string_view name, std::initializer_list<EventParam> parameters) {
        LogEvent(name, std::span<const EventParam>(parameters.begin(), parameters.size()));
    }
    static void LogException(const std::exception_ptr& error);

    // For tests until the backend and its listeners exist: what reached the facade while recording.
    struct RecordedEvent {
        std::string name;
        std::vector<EventParam> parameters;
    };
    static void StartRecordingForTests();
    static const std::vector<RecordedEvent>& RecordedEvents();
    static const std::vector<std::exception_ptr>& RecordedExceptions();
    static void ResetForTests();
};

}  // namespace Zorv::Ostrel::GameData
