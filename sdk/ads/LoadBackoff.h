// The wait before the next ad load after failures in a row, shared by every format's controller:
// 2^min(failures, 7) + 5 seconds (7, 9, 13, 21, 37, 69, then 133 s).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Zorv::Ostrel::Monetization::Internal {

inline constexpr std::int32_t MAX_LOAD_BACKOFF_EXPONENT = 7;

inline float LoadBackoffSeconds(std::int32_t failuresInARow) {
    const std::int32_t exponent = std::clamp(failuresInARow, 0, MAX_LOAD_BACKOFF_EXPONENT);
    return static_cast<float>(1 << exponent) + 5.0f;
}

// The same over `units` rotating ad units: each failure moves to the next unit at once, and only a round
// of failures over all of them waits, by the rounds failed in a row.
inline float RotatingLoadBackoffSeconds(std::int32_t failuresInARow, std::size_t units) {
    const auto count = static_cast<std::int64_t>(std::max<std::size_t>(units, 1));
    const auto failures = static_cast<std::int64_t>(std::max(failuresInARow, 0));
    if (failures % count != 0) return 0.0f;
    return LoadBackoffSeconds(static_cast<std::int32_t>(failures / count));
}

}  // namespace Zorv::Ostrel::Monetization::Internal
