// The analytics core's reads of remote configuration, in one place: the sampling tables, the user-property
// table and the one-shot "first successful fetch" hook they all reload on.
#pragma once

#include <memory>
#include <string_view>

#include "runtime/Action.h"
#include "runtime/Dictionary.h"
#include "sdk/analytics/EventRate.h"
#include "sdk/analytics/UserPropertyConfig.h"

namespace Zorv::Ostrel::GameData::Internal {

class AnalyticsRemoteConfig {
public:
    using UserPropertyConfigTable = System::Dictionary<std::string, std::shared_ptr<UserPropertyConfig>>;

    AnalyticsRemoteConfig() = delete;

    // The value read as the table's type, or `current` unchanged when it is missing or does not read.
    static EventRate::RateTable ReadRates(std::string_view key, const EventRate::RateTable& current);
    static EventRate::ParamRateTable ReadParamRates(const EventRate::ParamRateTable& current);
    // "OST_user_property_configs"; missing or unreadable gives an empty table.
    static UserPropertyConfigTable ReadUserPropertyConfigs();

    // Calls the listener once, at the first successful fetch of the run; added once the first fetch has
    // ended, it is never called.
    static void AddFirstSuccessfulFetchListener(const System::Action<>& listener);
};

}  // namespace Zorv::Ostrel::GameData::Internal
