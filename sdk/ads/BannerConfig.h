// The banner's settings for the whole system: the reload period, the adaptive size and shift range, the
// minimum level, the blocked area under the banner, the strip's background and whether a click reloads.
// They start at the built-in defaults; Refresh reads the remote "OST_banner_config" record over them.
#pragma once

#include <cstdint>

#include "sdk/ads/BannerBackgroundConfig.h"
#include "sdk/ads/BannerConfigInternal.h"
#include "sdk/ads/BlockedAreaConfig.h"

namespace Zorv::Ostrel::Monetization {

class BannerConfig {
public:
    BannerConfig() = delete;

    // The current settings.
    static const BannerConfigInternal& Config() { return _Config; }

    // Reads the remote record into a fresh defaults record, so members the remote text lacks take their
    // defaults. When the key has no value or its text is not a JSON object, the current settings stay. A
    // member of the wrong kind (a text timer, an integer outside 32 bits) keeps its default, and a
    // blocked-area type outside the enumeration blocks nothing. Never throws.
    static void Refresh();

    static std::int32_t BannerTimer() { return _Config.bannerTimer; }
    static bool AdaptiveBanner() { return _Config.adaptiveBanner; }
    static const BlockedAreaConfig& BannerBlocker() { return _Config.bannerBlocker; }
    static std::int32_t BannerMinLevel() { return _Config.bannerMinLevel; }
    static std::int32_t BannerShiftRange() { return _Config.bannerShiftRange; }
    static bool BannerRefreshOnClick() { return _Config.bannerRefreshOnClick; }
    static const BannerBackgroundConfig& BannerBackground() { return _Config.bannerBackground; }

    // For tests: back to the built-in defaults.
    static void ResetForTests() { _Config = BannerConfigInternal(); }

private:
    static inline BannerConfigInternal _Config;
};

}  // namespace Zorv::Ostrel::Monetization
