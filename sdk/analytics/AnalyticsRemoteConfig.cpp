#include "sdk/analytics/AnalyticsRemoteConfig.h"

#include "sdk/analytics/RemoteConfigManager.h"

// GCC 12 with the sanitizers reports the moved-from optional tables below as maybe uninitialized, which
// they are not; the warning is off for this file only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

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

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
