/*
 * Turns each analytics call into a log line that says what went nowhere and why; ids, values and
 * parameters are not written. Calls that carry a name go through LogNamed, which joins three
 * pieces of text, while those with a fixed message go straight to the log. Nothing is queued or
 * stored, so a call made before InitInternal behaves the same as one made after it.
 */
#include "sdk/analytics/AnalyticsManagerPlaceholder.h"

#include <string>

#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::GameData {
namespace {

using Core::Log;
using Core::LogLevel;
using Core::Internal::Tag;

// Events are sent on hot paths: the line is built only when it will be written.
void LogNamed(std::string_view prefix, std::string_view name, std::string_view suffix) {
    if (!Log::CompareLevel(LogLevel::Info)) return;
    std::string line;
    line.reserve(prefix.size() + name.size() + suffix.size());
    line.append(prefix).append(name).append(suffix);
    Log::Info(Tag::DATA, line);
}

}  // namespace

// Raising the flag is the whole start-up, as there is no SDK to wait for; the methods that write
// lines do not look at it.
void AnalyticsManagerPlaceholder::InitInternal() { _isInitializedInternal = true; }

void AnalyticsManagerPlaceholder::SetUserProperty(std::string_view name, std::string_view) {
    LogNamed("User property ", name, " cannot be set. Reason: AnalyticsPlaceholder");
}

void AnalyticsManagerPlaceholder::SetUserId(std::string_view) {
    Log::Info(Tag::DATA, "User ID cannot be set. Reason: AnalyticsPlaceholder");
}

void AnalyticsManagerPlaceholder::LogException(const std::exception_ptr&) {
    Log::Info(Tag::DATA, "Crash cannot be logged. Reason: AnalyticsPlaceholder");
}

void AnalyticsManagerPlaceholder::LogEvent(std::string_view name) {
    LogNamed("Event ", name, " cannot be logged. Reason: AnalyticsPlaceholder");
}

// Parameters are dropped without being read, so both forms of LogEvent write the same line.
void AnalyticsManagerPlaceholder::LogEvent(std::string_view name, std::span<const EventParam>) {
    LogNamed("Event ", name, " cannot be logged. Reason: AnalyticsPlaceholder");
}

std::string AnalyticsManagerPlaceholder::GetServiceLog() { return "AnalyticsPlaceholder"; }

std::string AnalyticsManagerPlaceholder::GetAppId() { return std::string(); }

void AnalyticsManagerPlaceholder::LogAdImpressionEvent(std::string_view, std::string_view, std::string_view,
                                                       std::string_view, std::optional<double>,
                                                       std::string_view) {
    Log::Info(Tag::DATA, "Ad Impression Event cannot be logged. Reason: AnalyticsPlaceholder");
}

}  // namespace Zorv::Ostrel::GameData
