/*
 * Passes analytics calls to the SDK once FirebaseSDK is initialized and hands events, user
 * properties and the user id to the base class for holding until then. Both LogEvent overloads end
 * in Send, which samples the event, adds attached properties, logs it, converts the parameters,
 * submits them and then tells the listeners. LogAdImpressionEvent takes the same path. Exceptions
 * do not wait for initialization and go straight to the crash reporter.
 */
#include "sdk/analytics/FirebaseAnalyticsManager.h"

#if defined(OSTREL_WITH_SDKS_ANALYTICS)

#include <vector>

#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"
#include "sdk/analytics/EventRate.h"
#include "sdk/analytics/FirebaseSDK.h"
#include "sdk/core/Initializer.h"
#include "sdk/core/Log.h"
#include "sdk/core/OstrelData.h"
#include "sdk/core/ServiceFactory.h"
#include "sdk/core/Tag.h"
#include "sdk/data/OstrelJson.h"
#include "sdk/data/OstrelJsonSerializer.h"
#include "sdks/analytics/CrashReporter.h"
#include "sdks/analytics/EventLog.h"
#include "sdks/analytics/Parameter.h"

namespace Zorv::Ostrel::Data {

RT_DEFINE_TYPE(FirebaseAnalyticsManager, "Zorv.Ostrel.Data.FirebaseAnalyticsManager", "Ostrel.Data.Core") {
    type.Base<GameData::Internal::BaseAnalyticsManager>().Attribute(
        Core::Internal::ServiceFactory::Of<FirebaseAnalyticsManager>());
}

namespace {

using Core::Log;
using Core::LogLevel;
using Core::Internal::Tag;
using GameData::EventParam;

// A null value gives no parameter; integers stay integers, floats floating, and any other object (a
// bool, a record) travels as its JSON text.
std::optional<Sdks::Analytics::Parameter> ToSdkParameter(const EventParam& parameter) {
    return std::visit(
        [&](const auto& value) -> std::optional<Sdks::Analytics::Parameter> {
            using V = std::decay_t<decltype(value)>;
            // The branches are chosen at compile time for each value type, so Parameter needs no
            // constructor for an empty value or a System::Object.
            if constexpr (std::is_same_v<V, std::monostate>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<V, System::Object>) {
                return Sdks::Analytics::Parameter(parameter.Key(),
                                                  Tools::OstrelJson::Serializer::Execute(value));
            } else {
                return Sdks::Analytics::Parameter(parameter.Key(), value);
            }
        },
        parameter.Value());
}

}  // namespace

void FirebaseAnalyticsManager::InitInternal() { FirebaseSDK::Init(); }

void FirebaseAnalyticsManager::SetUserProperty(std::string_view name, std::string_view value) {
    if (!FirebaseSDK::Initialized()) {
        QueueUserProperty(name, value);
        return;
    }
    ApplyUserProperty(name, value);
}

// Makes the SDK call itself, without testing for readiness. An absent value is passed on as
// absent, not turned into empty text.
void FirebaseAnalyticsManager::SetSdkUserProperty(std::string_view name,
                                                  const std::optional<std::string>& value) {
    Sdks::Analytics::EventLog::SetUserProperty(name, value);
}

void FirebaseAnalyticsManager::SetUserId(std::string_view id) {
    // Readiness is tested before emptiness, so an empty id given early is held and brings no
    // warning here.
    if (!FirebaseSDK::Initialized()) {
        HoldUserId(id);
        return;
    }
    if (id.empty()) {
        Log::Warning(Tag::DATA, "User ID is null");
        return;
    }
    // The crash reporter and the event log get the same id, so reports and events name the same
    // user.
    Sdks::Analytics::CrashReporter::SetUserId(id);
    Sdks::Analytics::EventLog::SetUserId(id);
    Log::Info(Tag::DATA, "Setting crashlytics/firebase user id: " + std::string(id));
}

void FirebaseAnalyticsManager::LogException(const std::exception_ptr& error) {
    // Rethrowing a null pointer is undefined behaviour, so it has to be turned away first.
    if (error == nullptr) return;
    // An exception_ptr reveals its type only when rethrown. A System::Exception is recorded as an
    // object, while other types are recorded as text under the fixed name "System.Exception".
    try {
        std::rethrow_exception(error);
    } catch (const System::Exception& exception) {
        Sdks::Analytics::CrashReporter::RecordException(exception);
    } catch (...) {
        const std::string text = System::ExceptionText(error);
        Sdks::Analytics::CrashReporter::RecordException("System.Exception", text, text);
    }
}

// No list is different from an empty one: std::nullopt leaves the brackets out of the log line,
// while an empty span is logged as "([])".
void FirebaseAnalyticsManager::LogEvent(std::string_view name) { Send(name, std::nullopt); }

void FirebaseAnalyticsManager::LogEvent(std::string_view name, std::span<const EventParam> parameters) {
    Send(name, parameters);
}

std::string FirebaseAnalyticsManager::ParametersJson(std::span<const EventParam> parameters) {
    std::string json = "[";
    for (std::size_t index = 0; index < parameters.size(); ++index) {
        if (index > 0) json += ',';
        // Serializing each text as a JSON string escapes its inner quotes, so s: "text" appears as
        // "s: \"text\"".
        json += Tools::OstrelJson::Serialize(parameters[index].ToString());
    }
    json += ']';
    return json;
}

void FirebaseAnalyticsManager::Send(std::string_view name,
                                    std::optional<std::span<const EventParam>> parameters) {
    // Queueing comes before sampling, so a held event is judged by the rates in force when it is
    // replayed.
    if (!FirebaseSDK::Initialized()) {
        QueueEvent(name, parameters);
        return;
    }
    // Only the caller's parameters are sampled, because the attached user properties are added
    // further down.
    if (!GameData::Internal::EventRate::CheckFirebaseEvent(name, parameters)) {
        if (Log::CompareLevel(LogLevel::Info)) {
            Log::InfoSilent(Tag::DATA,
                            "Skipped logging event " + std::string(name) + " because of log rate cap.");
        }
        return;
    }
    // The span is a read-only view of the caller's data, so appending properties needs a copy.
    std::vector<EventParam> all;
    if (parameters.has_value()) all.assign(parameters->begin(), parameters->end());
    const bool attached = AppendAttachedUserProperties(name, all);
    if (Log::CompareLevel(LogLevel::Info)) {
        std::string line = "Event is logged: ";
        line.append(name);
        if (parameters.has_value() || attached) line.append(" (").append(ParametersJson(all)).append(")");
        Log::Info(Tag::DATA, line);
    }
    // This return stands after the log line, so a debug build still shows the event but reaches
    // neither the SDK nor the listeners.
    if (Core::Internal::Initializer::IsDebug) return;

    // An event logged without a list may have gained attached properties. It then needs the other
    // branch, or they would be lost.
    if (all.empty() && !parameters.has_value()) {
        Sdks::Analytics::EventLog::LogEvent(name);
    } else {
        std::vector<Sdks::Analytics::Parameter> converted;
        converted.reserve(all.size());
        for (const EventParam& parameter : all) {
            // Null parameters drop out here, although the log line above still shows them.
            if (auto sdkParameter = ToSdkParameter(parameter)) converted.push_back(std::move(*sdkParameter));
        }
        Sdks::Analytics::EventLog::LogEvent(name, converted);
    }
    // Listeners get the caller's own parameters, nulls included and attached properties left out.
    // An absent list reaches them as an empty span.
    RaiseEventSent(name, parameters.value_or(std::span<const EventParam>()));
}

std::string FirebaseAnalyticsManager::GetServiceLog() { return FirebaseSDK::GetServiceLog(); }

std::string FirebaseAnalyticsManager::GetAppId() { return Core::OstrelData::GetFirebaseAppId(); }

void FirebaseAnalyticsManager::LogAdImpressionEvent(std::string_view platform, std::string_view source,
                                                    std::string_view adUnitName, std::string_view format,
                                                    std::optional<double> value, std::string_view currency) {
    std::vector<EventParam> parameters;
    parameters.reserve(6);
    parameters.emplace_back("ad_platform", platform);
    parameters.emplace_back("ad_source", source);
    parameters.emplace_back("ad_unit_name", adUnitName);
    parameters.emplace_back("ad_format", format);
    // An unknown value leaves the parameter out, giving five instead of six, so it cannot be
    // mistaken for zero.
    if (value.has_value()) parameters.emplace_back("value", *value);
    parameters.emplace_back("currency", currency);
    LogEvent(Sdks::Analytics::EventLog::kAdImpressionEvent, std::span<const EventParam>(parameters));
}

}  // namespace Zorv::Ostrel::Data

#endif
