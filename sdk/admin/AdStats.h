// The banner and rewarded-ad counters the monetization panel shows. In memory only; every run starts
// them at zero.
#pragma once

#include <cstdint>

namespace Zorv::Ostrel::Admin {

struct AdStats {
    std::int32_t ImpressionCount = 0;
    std::int32_t NoFillCount = 0;
};

}  // namespace Zorv::Ostrel::Admin
