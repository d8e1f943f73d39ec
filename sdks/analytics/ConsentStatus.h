// The user's answer for one consent type.
#pragma once

#include <string_view>

namespace Sdks::Analytics {

enum class ConsentStatus { Granted, Denied };

// As written in events.jsonl: "granted" or "denied".
std::string_view ConsentStatusName(ConsentStatus status);

}  // namespace Sdks::Analytics
