#include "sdk/analytics/AnalyticsRemoteConfig.h"

#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/ListenerControlExtensions.h"

namespace Zorv::Ostrel::GameData::Internal {

EventRate::RateTable AnalyticsRemoteConfig::ReadRates(std::string_view key,
                                                      const EventRate::RateTable& current) {
    return RemoteConfigManager::GetJsonClass<EventRate::RateTable>(key, current);
}

EventRate::ParamRateTable AnalyticsRemoteConfig::ReadParamRates(const EventRate::ParamRateTable& current) {
    return RemoteConfigManager::GetJsonClass<EventRate::ParamRateTable>(EventRate::PARAM_RATE_KEY, current);
}

AnalyticsRemoteConfig::UserPropertyConfigTable AnalyticsRemoteConfig::ReadUserPropertyConfigs() {
    return RemoteConfigManager::GetJsonClass<UserPropertyConfigTable>("OST_user_property_configs",
                                                                      UserPropertyConfigTable());
}

void AnalyticsRemoteConfig::AddFirstSuccessfulFetchListener(const System::Action<>& listener) {
    if (_FetchSucceeded) return;
    _FirstSuccess.Add(listener);
}

void AnalyticsRemoteConfig::RaiseFirstSuccessfulFetchForTests() {
    if (_FetchSucceeded) return;
    _FetchSucceeded = true;
    const auto listeners = std::move(_FirstSuccess);
    _FirstSuccess = {};
    Tools::Internal::ListenerControlExtensions::SafeInvoke(listeners);
}

void AnalyticsRemoteConfig::ResetForTests() {
    _FirstSuccess = {};
    _FetchSucceeded = false;
}

}  // namespace Zorv::Ostrel::GameData::Internal
