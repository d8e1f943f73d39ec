#include "sdk/analytics/AnalyticsRemoteConfig.h"

#include "sdk/analytics/RemoteConfigManager.h"

namespace Zorv::Ostrel::GameData::Internal {

EventRate::RateTable AnalyticsRemoteConfig::ReadRates(std::string_view key,
                                                      const EventRate::RateTable& current) {
    return RemoteConfigManager::GetJsonClass<EventRate::RateTable>(key, current).value_or(current);
}

EventRate::ParamRateTable AnalyticsRemoteConfig::ReadParamRates(const EventRate::ParamRateTable& current) {
    return RemoteConfigManager::GetJsonClass<EventRate::ParamRateTable>(EventRate::PARAM_RATE_KEY, current)
        .value_or(current);
}

AnalyticsRemoteConfig::UserPropertyConfigTable AnalyticsRemoteConfig::ReadUserPropertyConfigs() {
    return RemoteConfigManager::GetJsonDictionary<std::shared_ptr<UserPropertyConfig>>(
               "OST_user_property_configs")
        .value_or(UserPropertyConfigTable());
}

void AnalyticsRemoteConfig::AddFirstSuccessfulFetchListener(const System::Action<>& listener) {
    RemoteConfigManager::AddFetchListener(listener);
}

}  // namespace Zorv::Ostrel::GameData::Internal
