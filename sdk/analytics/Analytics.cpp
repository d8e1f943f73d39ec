#include "sdk/analytics/Analytics.h"

#include "runtime/Exception.h"
#include "sdk/analytics/AnalyticsManagerPlaceholder.h"
#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::GameData {
namespace {

struct Recording {
    std::vector<Analytics::RecordedEvent> events;
    std::vector<Analytics::RecordedUserProperty> userProperties;
    std::vector<std::exception_ptr> exceptions;
};

Recording& Recorded() {
    static Recording recording;
    return recording;
}

// Keeps every call, then behaves as the placeholder, so console lines stay what a real run writes.
class RecordingAnalyticsManager final : public AnalyticsManagerPlaceholder {
public:
    using AnalyticsManagerPlaceholder::SetUserProperty;

    void SetUserProperty(std::string_view name, std::string_view value) override {
        Recorded().userProperties.push_back({std::string(name), std::string(value)});
        AnalyticsManagerPlaceholder::SetUserProperty(name, value);
    }
    void LogException(const std::exception_ptr& error) override {
        Recorded().exceptions.push_back(error);
        AnalyticsManagerPlaceholder::LogException(error);
    }
    void LogEvent(std::string_view name) override {
        Recorded().events.push_back({std::string(name), {}});
        AnalyticsManagerPlaceholder::LogEvent(name);
    }
    void LogEvent(std::string_view name, std::span<const EventParam> parameters) override {
        Recorded().events.push_back(
            {std::string(name), std::vector<EventParam>(parameters.begin(), parameters.end())});
        AnalyticsManagerPlaceholder::LogEvent(name, parameters);
    }
};

// The facade promises never to throw: a failing backend costs the one call and an error line.
template <class F>
void Guarded(F&& call) noexcept {
    try {
        call();
    } catch (...) {
        try {
            Core::Log::Error(Core::Internal::Tag::DATA,
                             "Analytics call failed: " + System::ExceptionText(std::current_exception()));
        } catch (...) {
        }
    }
}

}  // namespace

Internal::BaseAnalyticsManager& Analytics::Instance() {
    // The adapter joins here when the analytics SDK is part of the build.
    if (_Instance == nullptr) _Instance = std::make_unique<AnalyticsManagerPlaceholder>();
    return *_Instance;
}

void Analytics::Init() { Instance().Init(); }

void Analytics::LogEvent(std::string_view name) {
    Guarded([&] { Instance().LogEvent(name); });
}

void Analytics::LogEvent(std::string_view name, std::span<const EventParam> parameters) {
    Guarded([&] { Instance().LogEvent(name, parameters); });
}

void Analytics::LogException(const std::exception_ptr& error) {
    Guarded([&] { Instance().LogException(error); });
}

void Analytics::SetUserProperty(std::string_view name, std::string_view value) {
    Guarded([&] { Instance().SetUserProperty(name, value); });
}

void Analytics::SetUserProperty(std::string_view name, std::int64_t value) {
    Guarded([&] { Instance().SetUserProperty(name, value); });
}

void Analytics::SetUserProperty(std::string_view name, double value) {
    Guarded([&] { Instance().SetUserProperty(name, value); });
}

std::string Analytics::GetServiceLog() { return Instance().GetServiceLog(); }

std::string Analytics::GetAppId() { return Instance().GetAppId(); }

void Analytics::SetInstanceForTests(std::unique_ptr<Internal::BaseAnalyticsManager> instance) {
    _Instance = std::move(instance);
}

void Analytics::StartRecordingForTests() {
    Recorded() = Recording();
    _Instance = std::make_unique<RecordingAnalyticsManager>();
}

const std::vector<Analytics::RecordedEvent>& Analytics::RecordedEvents() { return Recorded().events; }

const std::vector<Analytics::RecordedUserProperty>& Analytics::RecordedUserProperties() {
    return Recorded().userProperties;
}

const std::vector<std::exception_ptr>& Analytics::RecordedExceptions() { return Recorded().exceptions; }

void Analytics::ResetForTests() {
    Recorded() = Recording();
    _Instance.reset();
}

}  // namespace Zorv::Ostrel::GameData
