/*
 * Turns an event name into an Info log line saying it was not sent, building the text only when
 * Info is logged.
 */
#include "sdk/analytics/FacebookSDK.h"

#include <string>

#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::GameData {

void FacebookSDK::LogEvent(std::string_view name) {
    if (!Core::Log::CompareLevel(Core::LogLevel::Info)) return;
    std::string line = "Cannot log ";
    line.append(name).append(" event to Facebook SDK. Reason: Placeholder");
    Core::Log::Info(Core::Internal::Tag::DATA, line);
}

}  // namespace Zorv::Ostrel::GameData
