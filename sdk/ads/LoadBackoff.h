// The wait before the next ad load after failures in a row, shared by every format's controller:
// 2^min(failures, 7) + 5 seconds (7, 9, 13, 21, 37, 69, then 133 s).
#pragma once

#include <algorithm>
#include <cstdint>

namespace Zorv::Ostrel::Monetization::Internal {

inline constexpr std::int32_t MAX_LOAD_BACKOFF_EXPONENT = 7;

inline float LoadBackoffSeconds(std::int32_t failuresInARow) {
    const std::int32_t exponent = std::clamp(failuresInARow, 0, MAX_LOAD_BACKOFF_EXPONENT);
    return static_cast<float>(1 << exponent) + 5.0f;
}

}  // namespace Zorv::Ostrel::Monetization::Internal
