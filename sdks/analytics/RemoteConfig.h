// The remote configuration of the stand-in. Values come from a source: the setting
// `remote_config_source` (a file path or an http:// / https:// URL, read with an engine WebRequest under
// the fetch time-out), or when unset <data folder>/analytics/remote_config.json if it exists. The source
// is a JSON object: a string member gives its text, any other member its compact JSON text. A successful
// fetch activates the source's whole set in place of the previous one; a failed one keeps it. The active
// set and the time of the last completed fetch live in <data folder>/analytics/remote_active.json and are
// served again after a restart. Completions arrive after a simulated latency (0.2 s of real time unless
// TestControl says otherwise) in the Update of the stand-in's dispatcher, never inside the call.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/DateTime.h"
#include "runtime/TypeRegistration.h"
#include "sdks/analytics/FetchStatus.h"
#include "sdks/analytics/RemoteConfigSettings.h"

namespace Sdks::Analytics {

// Registered as "Sdks.Analytics.RemoteConfig" (module "Sdks.Analytics"): the system looks the name up to
// learn that the stand-in is linked.
class RemoteConfig {
public:
    RT_CLASS(RemoteConfig);

    RemoteConfig() = delete;

    using Values = std::vector<std::pair<std::string, std::string>>;

    // The completion runs in a later Update. Negative values: ArgumentException, nothing changes.
    static void SetSettings(const RemoteConfigSettings& settings, std::function<void()> completion);
    static const RemoteConfigSettings& Settings();

    // Reads the source and activates its set; the completion gets the fetch's outcome (Success, Failure
    // or Pending), which LastFetchStatus() then also reports. A source that cannot be read (missing, a
    // folder, not permitted, a failed read, malformed, not an object, nested deeper than 256, an HTTP
    // error, a refused connection or a time-out) fails the fetch with one warning naming the source (a
    // URL without its query) and the reason; values are never logged.
    static void FetchAndActivate(std::function<void(FetchStatus)> completion);
    static FetchStatus LastFetchStatus();

    // The active set in the source's member order.
    static const Values& AllValues();
    // The active value's text; "" for a key the set does not hold.
    static std::string GetValue(std::string_view key);
    // UTC time of the last completed fetch (success, failure or pending); the Unix epoch before any.
    // InvalidOperationException when TestControl makes the read fail.
    static System::DateTime LastFetchTime();

    // The setting `remote_config_source`; none falls back to <data folder>/analytics/remote_config.json.
    static void SetSource(std::optional<std::string> source);
    static const std::optional<std::string>& Source();
};

}  // namespace Sdks::Analytics
