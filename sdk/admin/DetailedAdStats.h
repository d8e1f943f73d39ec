// The interstitial counters the monetization panel shows: shows and each kind of refused show request.
// In memory only; every run starts them at zero.
#pragma once

#include <cstdint>

namespace Zorv::Ostrel::Admin {

struct DetailedAdStats {
    std::int32_t ImpressionCount = 0;
    std::int32_t NoFillCount = 0;
    std::int32_t NoConnectionCount = 0;
    std::int32_t CooldownCount = 0;
    std::int32_t LowLevelCount = 0;
    std::int32_t LowEcpmCount = 0;
};

}  // namespace Zorv::Ostrel::Admin
