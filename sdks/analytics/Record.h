// One line of events.jsonl or crashes.jsonl as RecordReader gives it back; members a kind does not use
// stay empty.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sdks/analytics/Parameter.h"

namespace Sdks::Analytics {

struct Record {
    std::string time;
    // "event", "user_property", "user_id", "consent" or "exception".
    std::string kind;
    // The event's or the user property's name.
    std::string name;
    std::vector<Parameter> params;
    // A user property's value (none when cleared).
    std::optional<std::string> value;
    // The user id.
    std::string id;
    // Consent: the type and status names; exception: the type name, message and full text.
    std::string type;
    std::string status;
    std::string message;
    std::string text;
};

}  // namespace Sdks::Analytics
