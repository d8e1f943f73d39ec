/*
 * Decides whether an event may be sent by comparing a remote rate with the user group. SetRates
 * fills three static tables, and the Check methods only read them, so what was last read applies
 * to every caller. A Firebase event must pass the parameter table and then its name table, while
 * an Appsflyer event meets only its name table. Empty tables refuse nothing.
 */
#include "sdk/analytics/EventRate.h"

#include <variant>

#include "engine/Application.h"
#include "runtime/Text.h"
#include "runtime/TypeBuilder.h"
#include "sdk/analytics/AnalyticsRemoteConfig.h"
#include "sdk/core/UserData.h"
#include "sdk/data/JsonSerializable.h"

namespace Zorv::Ostrel::GameData::Internal {

RT_DEFINE_TYPE(EventRate::ParamRate, "Zorv.Ostrel.GameData.Internal.EventRate+ParamRate", "Ostrel.Core") {
    type.Attribute(Tools::JsonSerializable{});
    RT_FIELD(value);
    RT_FIELD(rate);
}

namespace {

// The parameter's value as the test table compares it: invariant text, "" for none.
std::string InvariantText(const EventParam& parameter) {
    return std::visit(
        [&](const auto& value) -> std::string {
            using V = std::decay_t<decltype(value)>;
            // A null parameter becomes "", which a row can still catch, either by holding ""
            // itself or by the pattern "*".
            if constexpr (std::is_same_v<V, std::monostate>) {
                return std::string();
            } else if constexpr (std::is_same_v<V, std::string>) {
                return value;
            } else if constexpr (std::is_same_v<V, System::Object>) {
                return parameter.ValueJson();
            } else {
                return System::ToText(value);
            }
        },
        parameter.Value());
}

bool Includes(std::int32_t rate) { return Core::UserData::GroupIncludes(rate); }

}  // namespace

void EventRate::Init() {
    // In the editor nothing is read and no listener is added, so the tables stay empty unless
    // SetRates is called directly.
    if (Engine::Application::IsEditor()) return;
    SetRates();
    AnalyticsRemoteConfig::AddFirstSuccessfulFetchListener(RT_STATIC(EventRate, SetRates));
}

void EventRate::SetRates() {
    _FirebaseRateDict = AnalyticsRemoteConfig::ReadRates(FIREBASE_RATE_KEY, _FirebaseRateDict);
    _AppsflyerRateDict = AnalyticsRemoteConfig::ReadRates(APPSFLYER_RATE_KEY, _AppsflyerRateDict);
    _ParamRateDict = AnalyticsRemoteConfig::ReadParamRates(_ParamRateDict);
}

bool EventRate::CheckRate(const RateTable& table, std::string_view name) {
    // An empty table answers before the group is consulted. A filled table without a matching
    // entry still asks, with rate 100.
    if (table.Count() == 0) return true;
    if (const std::int32_t* exact = table.Find(std::string(name))) return Includes(*exact);
    // Table order settles overlapping patterns. Plain keys, "default" among them, never match here
    // because CheckMatch refuses a pattern without '*'.
    for (const auto& [key, rate] : table) {
        if (CheckMatch(name, key)) return Includes(rate);
    }
    if (const std::int32_t* fallback = table.Find(std::string("default"))) return Includes(*fallback);
    return Includes(100);
}

bool EventRate::CheckFirebaseEvent(std::string_view name,
                                   std::optional<std::span<const EventParam>> parameters) {
    // Passing the parameter test only permits the event to go on, so the name table can still
    // refuse it.
    if (!CheckEventParams(name, parameters)) return false;
    return CheckRate(_FirebaseRateDict, name);
}

bool EventRate::CheckAppsflyerEvent(std::string_view name) { return CheckRate(_AppsflyerRateDict, name); }

bool EventRate::CheckEventParams(std::string_view name,
                                 std::optional<std::span<const EventParam>> parameters) {
    if (!parameters.has_value() || _ParamRateDict.Count() == 0) return true;
    const auto* byParameter = _ParamRateDict.Find(std::string(name));
    if (byParameter == nullptr) return true;
    for (const EventParam& parameter : *parameters) {
        const auto* rows = byParameter->Find(parameter.Key());
        if (rows == nullptr) continue;
        const std::string text = InvariantText(parameter);
        for (const auto& row : *rows) {
            if (row == nullptr) continue;
            // Equality is tested separately because CheckMatch returns false for a value without
            // '*'. The first row that fits decides for this parameter, and later rows are not
            // read.
            if (row->value == text || CheckMatch(text, row->value)) {
                if (!Includes(row->rate)) return false;
                break;
            }
        }
    }
    return true;
}

bool EventRate::CheckMatch(std::string_view name, std::string_view pattern) {
    std::size_t firstStar = pattern.find('*');
    if (firstStar == std::string_view::npos) return false;
    const std::string_view first = pattern.substr(0, firstStar);
    if (!first.empty() && !name.starts_with(first)) return false;
    std::size_t start = firstStar + 1;
    for (std::size_t star = pattern.find('*', start); star != std::string_view::npos;
         star = pattern.find('*', start)) {
        const std::string_view middle = pattern.substr(start, star - start);
        // An empty piece, as in "**ab", has to be skipped: find would report it at position 0,
        // which the next test rejects.
        if (!middle.empty()) {
            const std::size_t at = name.find(middle);
            if (at == std::string_view::npos || at == 0) return false;
        }
        start = star + 1;
    }
    // The text after the last star is tied to the end, so "*_Impression" refuses
    // "Inter_Impressions".
    const std::string_view last = pattern.substr(start);
    return last.empty() || name.ends_with(last);
}

void EventRate::ResetForTests() {
    _FirebaseRateDict.Clear();
    _AppsflyerRateDict.Clear();
    _ParamRateDict.Clear();
}

}  // namespace Zorv::Ostrel::GameData::Internal
