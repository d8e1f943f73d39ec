// The analytics side of the stand-in: consent, user properties, the user id and events, each call
// appending one JSON line to <data folder>/analytics/events.jsonl (flushed as written; at 4 MiB the file
// moves to events.jsonl.1). Lines: {"time": UTC ISO text, "kind": "event" | "user_property" | "user_id" |
// "consent", ...}; an event has "name" and "params": [{"name", "type": "int" | "float" | "text", "value"}].
// A file that cannot be written gives one console warning; the line is dropped and nothing is thrown.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sdks/analytics/ConsentStatus.h"
#include "sdks/analytics/ConsentType.h"
#include "sdks/analytics/Parameter.h"

namespace Sdks::Analytics {

class EventLog {
public:
    EventLog() = delete;

    // The standard name of the ad-impression event.
    static constexpr std::string_view kAdImpressionEvent = "ad_impression";

    // {"kind": "consent", "type": ConsentTypeName, "status": ConsentStatusName}
    static void SetConsent(ConsentType type, ConsentStatus status);
    // {"kind": "user_property", "name", "value": text or null}; none clears the property.
    static void SetUserProperty(std::string_view name, const std::optional<std::string>& value);
    // {"kind": "user_id", "id"}
    static void SetUserId(std::string_view id);
    // {"kind": "event", "name", "params": [...]}; "params" is [] without parameters.
    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::span<const Parameter> parameters);
};

}  // namespace Sdks::Analytics
