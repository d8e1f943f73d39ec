// The banner's settings as one remote JSON record ("OST_banner_config"); every member absent from the
// remote text keeps the default written here. BannerConfig holds the current one.
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"
#include "sdk/ads/BannerBackgroundConfig.h"
#include "sdk/ads/BlockedAreaConfig.h"

namespace Zorv::Ostrel::Monetization {

class BannerConfigInternal {
    RT_CLASS(BannerConfigInternal);

public:
    // JSON "timer": seconds between banner reloads.
    std::int32_t bannerTimer = 10;
    // JSON "adaptive_banner": the mediation banner takes the adaptive size.
    bool adaptiveBanner = true;
    // JSON "blocker": the native area kept clear under the banner; none by default.
    BlockedAreaConfig bannerBlocker;
    // JSON "min_level": the progress from which banners show.
    std::int32_t bannerMinLevel = 10;
    // JSON "shift_range".
    std::int32_t bannerShiftRange = 0;
    // JSON "refresh_on_click": a click on the banner reloads it.
    bool bannerRefreshOnClick = false;
    // JSON "background".
    BannerBackgroundConfig bannerBackground;
};

}  // namespace Zorv::Ostrel::Monetization
