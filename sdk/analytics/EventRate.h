// Decides per event whether this installation sends it: remote percentages per exact name, per '*'
// pattern and as "default", compared with the installation's fixed user group, so an installation
// always sends or always skips an event at a given rate. An optional test table samples by parameter value.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Dictionary.h"
#include "runtime/TypeRegistration.h"
#include "sdk/analytics/EventParam.h"

namespace Zorv::Ostrel::GameData::Internal {

class EventRate {
public:
    // One row of the parameter test table: an exact value or a '*' pattern, and its percentage.
    class ParamRate {
        RT_CLASS(ParamRate);

    public:
        std::string value;
        std::int32_t rate = 0;
    };

    using RateTable = System::Dictionary<std::string, std::int32_t>;
    using ParamRateTable =
        System::Dictionary<std::string,
                           System::Dictionary<std::string, std::vector<std::shared_ptr<ParamRate>>>>;

    static constexpr std::string_view FIREBASE_RATE_KEY = "OST_event_sample_rate";
    static constexpr std::string_view APPSFLYER_RATE_KEY = "OST_af_event_sample_rate";
    static constexpr std::string_view PARAM_RATE_KEY = "OST_event_param_rate_test_config";

    EventRate() = delete;

    // Reads the tables now and once more at the first successful fetch of the run (later fetches keep
    // what was read then).
    static void Init();
    // Each table from remote configuration; a missing or unreadable value keeps the table as it was.
    static void SetRates();

    static bool CheckFirebaseEvent(std::string_view name,
                                   std::optional<std::span<const EventParam>> parameters);
    static bool CheckAppsflyerEvent(std::string_view name);
    static bool CheckEventParams(std::string_view name,
                                 std::optional<std::span<const EventParam>> parameters);
    // '*' stands for any run of characters. A middle piece must first occur after the name's first
    // character (remote tables rely on that), and the middle pieces' order is not tested. A pattern
    // without '*' never matches: exact names are compared before.
    static bool CheckMatch(std::string_view name, std::string_view pattern);

    static const RateTable& FirebaseRates() { return _FirebaseRateDict; }
    static const RateTable& AppsflyerRates() { return _AppsflyerRateDict; }
    static const ParamRateTable& ParamRates() { return _ParamRateDict; }

    static void ResetForTests();

private:
    static bool CheckRate(const RateTable& table, std::string_view name);

    static inline RateTable _FirebaseRateDict;
    static inline RateTable _AppsflyerRateDict;
    static inline ParamRateTable _ParamRateDict;
};

}  // namespace Zorv::Ostrel::GameData::Internal
