/*
 * Supplies the base class's remote-config logic with data from the analytics SDK. Init applies the
 * settings and starts the first-fetch wait. The SDK's settings callback then runs Fetch, whose
 * completion is translated into a FetchOutcome for CompleteFetch. The other overrides answer the
 * base's reads of one value, of all values as one text, and of the last fetch time.
 */
#include "sdk/analytics/FirebaseRemoteConfigManager.h"

#if defined(OSTREL_WITH_SDKS_ANALYTICS)

#include "sdks/analytics/FetchStatus.h"
#include "sdks/analytics/RemoteConfig.h"
#include "sdks/analytics/RemoteConfigSettings.h"

namespace Zorv::Ostrel::Data {

// Both names must match ADAPTER_TYPE_NAME in RemoteConfigManager, which finds this type by text;
// after a mismatch the placeholder is used instead.
RT_DEFINE_TYPE(FirebaseRemoteConfigManager, "Zorv.Ostrel.Data.FirebaseRemoteConfigManager",
               "Ostrel.Data.Core") {
    type.Base<GameData::Internal::BaseRemoteConfigManager>();
}

void FirebaseRemoteConfigManager::Init() {
    Sdks::Analytics::RemoteConfigSettings settings;
    settings.fetchTimeoutMilliseconds = 60000;
    settings.minimumFetchIntervalMilliseconds = 0;
    // Fetching from the callback ensures the settings are applied first. The lambda holds a bare
    // this, so the manager must outlive the callback.
    Sdks::Analytics::RemoteConfig::SetSettings(settings, [this] { Fetch(); });
    StartFirstFetchWait();
}

void FirebaseRemoteConfigManager::Fetch() {
    Sdks::Analytics::RemoteConfig::FetchAndActivate([this](Sdks::Analytics::FetchStatus status) {
        switch (status) {
            case Sdks::Analytics::FetchStatus::Success:
                CompleteFetch(FetchOutcome::Success);
                break;
            case Sdks::Analytics::FetchStatus::Failure:
                CompleteFetch(FetchOutcome::Failure);
                break;
            case Sdks::Analytics::FetchStatus::Pending:
                CompleteFetch(FetchOutcome::Pending);
                break;
            default:
                CompleteFetch(FetchOutcome::Other);
                break;
        }
    });
}

std::string FirebaseRemoteConfigManager::GetValueInternal(std::string_view key) {
    return Sdks::Analytics::RemoteConfig::GetValue(key);
}

std::string FirebaseRemoteConfigManager::SerializeLastFetchedValues() {
    ValueMap values;
    for (const auto& [key, value] : Sdks::Analytics::RemoteConfig::AllValues()) values.Set(key, value);
    return SerializeValues(values);
}

void FirebaseRemoteConfigManager::PeriodicFetch(bool paused) {
    // Passing the read as a callable lets PeriodicFetchSince run it and deal with an exception it
    // throws.
    PeriodicFetchSince(paused, [] { return Sdks::Analytics::RemoteConfig::LastFetchTime(); });
}

}  // namespace Zorv::Ostrel::Data

#endif
