/*
 * Both LogEvent forms end in LogNotSent, which returns before building any text when Info is not
 * logged, and otherwise writes the event's name without its parameters.
 */
#include "sdk/analytics/AppsFlyer.h"

#include <string>

#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::GameData {
namespace {

void LogNotSent(std::string_view name) {
    if (!Core::Log::CompareLevel(Core::LogLevel::Info)) return;
    std::string line = "Cannot log ";
    line.append(name).append(" event to attribution SDK. Reason: Placeholder");
    Core::Log::Info(Core::Internal::Tag::DATA, line);
}

}  // namespace

void AppsFlyer::LogEvent(std::string_view name) { LogNotSent(name); }

void AppsFlyer::LogEvent(std::string_view name, std::span<const EventParam>) { LogNotSent(name); }

}  // namespace Zorv::Ostrel::GameData
