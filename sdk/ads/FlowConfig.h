// One format's price-floor settings, read from the remote JSON object "OST_flow_<format>" over the built-in
// record. The flow builds a new one whenever remote configuration changes; values already sent stay sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Dictionary.h"
#include "sdk/ads/AdType.h"
#include "sdk/data/JsonObject.h"

namespace Zorv::Ostrel::Monetization::Internal {

class FlowConfig {
public:
    using Settings = System::Dictionary<std::string, Tools::JsonObject>;

    // The built-in record as JSON text; "floor_factors" is absent, so no floor step is active.
    static constexpr const char* DEFAULT_SETTINGS =
        R"({"ceiling_factor":5,"minimum_ceiling":0.25,"out_session_time_limit":120,)"
        R"("in_session_time_limit":60,"network_hard_caps":{}})";

    // The current remote settings of the format (RemoteKey).
    explicit FlowConfig(AdType adType);
    // Settings already read; none gives the built-in record. A member that is absent, null or not a finite
    // number takes its built-in value (a bad one with a warning under `logTag`), and so does a negative
    // ceiling factor, which would send a negative ceiling. A "floor_factors" that is not an array reads as
    // empty; its entries follow JsonObject's number rules, and one that is negative or not finite is 0.
    FlowConfig(const std::optional<Settings>& settings, const std::string& logTag);

    // "OST_flow_" followed by the lower-case format name: "OST_flow_banner", "OST_flow_inter", ...
    static std::string RemoteKey(AdType adType);

    float GetCeilingFactor() const { return _ceilingFactor; }
    float GetMinimumCeiling() const { return _minimumCeiling; }
    // Seconds.
    float GetOutSessionTimeLimit() const { return _outSessionTimeLimit; }
    // Whole seconds, truncated toward zero.
    std::int64_t GetInSessionTimeLimit() const;
    // The floor multiplier after `index` consecutive failures (0 right after a fill); 0 past either end.
    float GetMinimumFloorFactorForIndex(int index) const;
    const System::Dictionary<std::string, std::int32_t>& GetNetworkHardCaps() const {
        return _networkHardCaps;
    }
    // 0 for a network without a cap.
    std::int32_t GetNetworkHardCapForNetwork(const std::string& network) const;

private:
    float _ceilingFactor = 5.0f;
    float _minimumCeiling = 0.25f;
    float _outSessionTimeLimit = 120.0f * 60.0f;
    float _inSessionTimeLimit = 60.0f * 60.0f;
    System::Dictionary<std::string, std::int32_t> _networkHardCaps;
    std::vector<float> _floorFactors;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
