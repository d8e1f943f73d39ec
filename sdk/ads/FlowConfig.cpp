/*
 * Turns one format's remote JSON dictionary into typed price-floor settings, member by member, so
 * that a bad member costs just its own value. The public constructor fetches the dictionary with
 * the built-in JSON text as fallback and hands it to the second constructor, which starts from the
 * field initialisers and overwrites what it can read. The getters then answer from the stored
 * fields, with 0 standing for an unknown index or network.
 */
#include "sdk/ads/FlowConfig.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "runtime/Text.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/Log.h"
#include "sdk/data/OstrelJson.h"

namespace Zorv::Ostrel::Monetization::Internal {

namespace {

using Core::Log;
using Tools::JsonObject;

// Finite and within a float's range, so the narrowing keeps it finite.
bool FitsFloat(double number) {
    // A finite double can still be too large: 1e99 passes the first test and fails the second,
    // since a float ends near 3.4e38.
    return std::isfinite(number) &&
           std::abs(number) <= static_cast<double>(std::numeric_limits<float>::max());
}

// The member's number when it is there and finite; none (with a warning when it is there but null or not
// finite) otherwise.
std::optional<float> ReadNumber(const FlowConfig::Settings& settings, std::string_view name,
                                const std::string& logTag) {
    const JsonObject* value = settings.Find(std::string(name));
    if (value == nullptr) return std::nullopt;
    // A JSON null becomes NaN here, so it fails the same check and takes the same warning path as
    // an oversized number.
    const double number = value->IsNone() ? std::numeric_limits<double>::quiet_NaN() : value->DoubleValue();
    if (!FitsFloat(number)) {
        Log::Warning(logTag,
                     "Flow setting " + std::string(name) + " is not a finite number; the default is used");
        return std::nullopt;
    }
    return static_cast<float>(number);
}

// Minutes read as seconds; a product too large for a float keeps the default as well.
float ReadMinutesAsSeconds(const FlowConfig::Settings& settings, std::string_view name, float defaultSeconds,
                           const std::string& logTag) {
    const std::optional<float> minutes = ReadNumber(settings, name, logTag);
    if (!minutes.has_value()) return defaultSeconds;
    // The product needs its own check: 3e38 minutes fits a float, but 60 times that is infinite.
    const float seconds = *minutes * 60.0f;
    if (!std::isfinite(seconds)) {
        Log::Warning(logTag, "Flow setting " + std::string(name) + " is out of range; the default is used");
        return defaultSeconds;
    }
    return seconds;
}

}  // namespace

// The fallback text gives its times in minutes, while the field initialisers hold the same limits
// in seconds (120 against 120 * 60). A changed default has to be changed in both places.
FlowConfig::FlowConfig(AdType adType)
    : FlowConfig(GameData::RemoteConfigManager::GetJsonDictionary<JsonObject>(
                     RemoteKey(adType), *Tools::OstrelJson::Deserialize(DEFAULT_SETTINGS).DictValue()),
                 "ADS_FLOW_" + AdTypeName(adType)) {}

FlowConfig::FlowConfig(const std::optional<Settings>& settings, const std::string& logTag) {
    if (!settings.has_value()) return;

    // Zero is accepted and leaves the minimum ceiling to decide; -3 keeps the factor 5.
    if (const std::optional<float> factor = ReadNumber(*settings, "ceiling_factor", logTag)) {
        if (*factor >= 0.0f) {
            _ceilingFactor = *factor;
        } else {
            Log::Warning(logTag, "Flow setting ceiling_factor is negative; the default is used");
        }
    }
    _minimumCeiling = ReadNumber(*settings, "minimum_ceiling", logTag).value_or(_minimumCeiling);
    _outSessionTimeLimit =
        ReadMinutesAsSeconds(*settings, "out_session_time_limit", _outSessionTimeLimit, logTag);
    _inSessionTimeLimit =
        ReadMinutesAsSeconds(*settings, "in_session_time_limit", _inSessionTimeLimit, logTag);

    if (const JsonObject* caps = settings->Find(std::string("network_hard_caps"))) {
        // The kind is tested before the dictionary pointer is dereferenced.
        if (caps->Kind() == JsonObject::ValueKind::Object) {
            for (const auto& cap : *caps->DictValue()) _networkHardCaps.Set(cap.Key, cap.Value.IntValue());
        } else {
            Log::Warning(logTag, "Flow setting network_hard_caps is not an object; no caps are kept");
        }
    }

    if (const JsonObject* factors = settings->Find(std::string("floor_factors"))) {
        if (factors->Kind() == JsonObject::ValueKind::Array) {
            bool warned = false;
            for (const JsonObject& entry : *factors->ArrayValue()) {
                const double factor = entry.DoubleValue();
                // A negative or endless multiplier would send a floor no price can meet, or below zero.
                const bool usable = FitsFloat(factor) && factor >= 0.0;
                if (!usable && !warned) {
                    warned = true;
                    Log::Warning(logTag,
                                 "Flow setting floor_factors holds a factor that is negative or not "
                                 "finite; it counts as 0");
                }
                // A bad entry is stored as 0 and not dropped, because the position is the failure
                // count: [-1, 1e99, 0.5] must keep 0.5 at index 2.
                _floorFactors.push_back(usable ? static_cast<float>(factor) : 0.0f);
            }
        } else {
            Log::Warning(logTag, "Flow setting floor_factors is not an array; no floor step is used");
        }
    }
}

std::string FlowConfig::RemoteKey(AdType adType) {
    return "OST_flow_" + System::Text::ToLowerInvariant(AdTypeName(adType));
}

std::int64_t FlowConfig::GetInSessionTimeLimit() const {
    // Saturates instead of overflowing the cast: a limit this large never passes.
    constexpr float upper = 9.2e18f;
    // Casting a float outside the 64-bit range is undefined, so both ends are cut off just inside
    // 2^63. Ordinary values lose their fraction: 1.01 minutes are 60.6 seconds and give 60.
    if (_inSessionTimeLimit >= upper) return std::numeric_limits<std::int64_t>::max();
    if (_inSessionTimeLimit <= -upper) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(_inSessionTimeLimit);
}

float FlowConfig::GetMinimumFloorFactorForIndex(int index) const {
    // With three factors, index 3 gives 0, which the flow takes as no floor in force.
    if (index < 0 || static_cast<std::size_t>(index) >= _floorFactors.size()) return 0.0f;
    return _floorFactors[static_cast<std::size_t>(index)];
}

std::int32_t FlowConfig::GetNetworkHardCapForNetwork(const std::string& network) const {
    const std::int32_t* cap = _networkHardCaps.Find(network);
    return cap == nullptr ? 0 : *cap;
}

}  // namespace Zorv::Ostrel::Monetization::Internal
