// The remote record of the bottom strip's look behind the banner: its colour and whether the soft and hard
// offline penalty skins may show on it.
#pragma once

#include <string>

#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Monetization {

struct BannerBackgroundConfig {
    RT_STRUCT(BannerBackgroundConfig);

    // JSON "color": HTML colour text; the default is transparent black.
    std::string color = "#00000000";
    // JSON "soft_penalty".
    bool softPenalty = false;
    // JSON "hard_penalty".
    bool hardPenalty = false;
};

}  // namespace Zorv::Ostrel::Monetization
