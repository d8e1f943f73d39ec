// The remote configuration's settings: how long a fetch from a URL may take, and how long a successful
// fetch is reused before the source is read again.
#pragma once

#include <cstdint>

namespace Sdks::Analytics {

struct RemoteConfigSettings {
    std::int64_t fetchTimeoutMilliseconds = 60000;
    // 0: every fetch reads the source.
    std::int64_t minimumFetchIntervalMilliseconds = 0;

    bool operator==(const RemoteConfigSettings&) const = default;
};

}  // namespace Sdks::Analytics
