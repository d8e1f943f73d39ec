// The remote configuration's process-wide state: the active set and last fetch time (loaded from
// remote_active.json at first use, written back after each completed fetch), the settings and the source.
#pragma once

#include <optional>
#include <string>

#include "runtime/DateTime.h"
#include "sdks/analytics/FetchStatus.h"
#include "sdks/analytics/RemoteConfig.h"
#include "sdks/analytics/RemoteConfigSettings.h"

namespace Sdks::Analytics::Internal {

struct RemoteState {
    bool loaded = false;
    RemoteConfig::Values values;
    System::DateTime lastFetchTime = System::DateTime::UnixEpoch;
    std::optional<System::DateTime> lastSuccessTime;
    FetchStatus lastStatus = FetchStatus::NoFetchYet;
    RemoteConfigSettings settings;
    std::optional<std::string> source;

    static RemoteState& Current();
    // Loads the kept set once per run; an unreadable file gives an empty set with one warning.
    RemoteState& Loaded();
    // Writes the active set and the last fetch time; a failure gives a warning.
    void Keep() const;
};

}  // namespace Sdks::Analytics::Internal
