// The remote-configuration backend where no SDK is present: no fetch ever runs, so lookups are served
// by the overrides, the stored values and the built-in defaults.
#pragma once

#include "runtime/TypeBuilder.h"
#include "sdk/analytics/BaseRemoteConfigManager.h"

namespace Zorv::Ostrel::Data {

class RemoteConfigManagerPlaceholder : public GameData::Internal::BaseRemoteConfigManager {
    RT_CLASS(RemoteConfigManagerPlaceholder);

public:
    RemoteConfigManagerPlaceholder() = default;

    // The status becomes false at once, and the listeners waiting for the first fetch hear false.
    void Init() override;
    void Fetch() override {}
    // The conditioned default, or "" when the key has none.
    std::string GetValueInternal(std::string_view key) override;
    std::string SerializeLastFetchedValues() override;
    void PeriodicFetch(bool /*paused*/) override {}
};

}  // namespace Zorv::Ostrel::Data
