#include "sdk/analytics/Analytics.h"

#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::GameData {
namespace {

struct Recording {
    bool active = false;
    std::vector<Analytics::RecordedEvent> events;
    std::vector<std::exception_ptr> exceptions;
};

Recording& Recorded() {
    static Recording recording;
    return recording;
}

}  // namespace

void Analytics::LogEvent(std::string_view name) { LogEvent(name, std::span<const EventParam>()); }

void Analytics::LogEvent(std::string_view name, std::span<const EventParam> parameters) {
    if (Recorded().active) {
        Recorded().events.push_back(
            {std::string(name), std::vector<EventParam>(parameters.begin(), parameters.end())});
    }
    if (!Core::Log::CompareLevel(Core::LogLevel::Info)) return;
    std::string line = "Event ";
    line.append(name).append(" cannot be logged. Reason: AnalyticsPlaceholder");
    Core::Log::Info(Core::Internal::Tag::DATA, line);
}

void Analytics::LogException(const std::exception_ptr& error) {
    if (Recorded().active) Recorded().exceptions.push_back(error);
    Core::Log::Info(Core::Internal::Tag::DATA, "Crash cannot be logged. Reason: AnalyticsPlaceholder");
}

void Analytics::StartRecordingForTests() { Recorded().active = true; }

const std::vector<Analytics::RecordedEvent>& Analytics::RecordedEvents() { return Recorded().events; }

const std::vector<std::exception_ptr>& Analytics::RecordedExceptions() { return Recorded().exceptions; }

void Analytics::ResetForTests() { Recorded() = Recording(); }

}  // namespace Zorv::Ostrel::GameData
