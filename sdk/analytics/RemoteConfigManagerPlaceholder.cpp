#include "sdk/analytics/RemoteConfigManagerPlaceholder.h"

namespace Zorv::Ostrel::Data {

RT_DEFINE_TYPE(RemoteConfigManagerPlaceholder, "Zorv.Ostrel.Data.RemoteConfigManagerPlaceholder",
               "Ostrel.Core") {
    type.Base<GameData::Internal::BaseRemoteConfigManager>();
}

void RemoteConfigManagerPlaceholder::Init() {
    _FetchStatus = false;
    // No fetch will ever end here: listeners registered before Init would otherwise wait for the run.
    InvokeCallbacks();
}

std::string RemoteConfigManagerPlaceholder::GetValueInternal(std::string_view key) {
    return GetDefaultValue(key).value_or(std::string());
}

std::string RemoteConfigManagerPlaceholder::SerializeLastFetchedValues() {
    return SerializeValues(LastFetched());
}

}  // namespace Zorv::Ostrel::Data
