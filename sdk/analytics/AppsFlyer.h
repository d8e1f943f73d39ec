// The install-attribution SDK's facade. No attribution SDK is in the build yet, so both forms of
// `LogEvent` only say, under "DATA", that the event was not sent.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "sdk/analytics/EventParam.h"

namespace Zorv::Ostrel::GameData {

class AppsFlyer {
public:
    AppsFlyer() = delete;

    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::span<const EventParam> parameters);
    static void LogEvent(std::string_view name, std::initializer_list<EventParam> parameters) {
        LogEvent(name, std::span<const EventParam>(parameters.begin(), parameters.size()));
    }
};

}  // namespace Zorv::Ostrel::GameData
