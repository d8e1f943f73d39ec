// The remote-configuration backend over the analytics SDK's remote configuration: settings, fetch and
// activate, the current values and the time of the last fetch. Built only where the SDK is linked
// (OSTREL_WITH_SDKS_ANALYTICS); the facade then picks it through the type registry.
#pragma once

#if defined(OSTREL_WITH_SDKS_ANALYTICS)

#include <string>
#include <string_view>

#include "runtime/TypeBuilder.h"
#include "sdk/analytics/BaseRemoteConfigManager.h"

namespace Zorv::Ostrel::Data {

class FirebaseRemoteConfigManager : public GameData::Internal::BaseRemoteConfigManager {
    RT_CLASS(FirebaseRemoteConfigManager);

public:
    FirebaseRemoteConfigManager() = default;

    // Settings (60 s time-out, no minimum interval), then the first fetch once they are set; the wait,
    // its 60 s bound and the pause listener.
    void Init() override;
    // Fetch and activate; the completion sets the status.
    void Fetch() override;
    // The SDK's text of the key ("" for a key it does not hold).
    std::string GetValueInternal(std::string_view key) override;
    std::string SerializeLastFetchedValues() override;
    void PeriodicFetch(bool paused) override;
};

}  // namespace Zorv::Ostrel::Data

#endif
