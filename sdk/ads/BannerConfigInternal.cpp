/*
 * Registers the settings record for JSON reading and ties each field to its shorter remote name
 * through an alias.
 */
#include "sdk/ads/BannerConfigInternal.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonAlias.h"
#include "sdk/data/JsonSerializable.h"

namespace Zorv::Ostrel::Monetization {

RT_DEFINE_TYPE(BannerConfigInternal, "Zorv.Ostrel.Monetization.BannerConfigInternal", "Ostrel.Monetization") {
    type.Attribute(Tools::JsonSerializable{});
    // These field and alias pairs are repeated in the member lists of BannerConfig.cpp. Change
    // both together, or a wrong-kind value under the new name escapes the check there.
    RT_FIELD(bannerTimer).Attribute(Tools::JsonAlias{"timer"});
    RT_FIELD(adaptiveBanner).Attribute(Tools::JsonAlias{"adaptive_banner"});
    RT_FIELD(bannerBlocker).Attribute(Tools::JsonAlias{"blocker"});
    RT_FIELD(bannerMinLevel).Attribute(Tools::JsonAlias{"min_level"});
    RT_FIELD(bannerShiftRange).Attribute(Tools::JsonAlias{"shift_range"});
    RT_FIELD(bannerRefreshOnClick).Attribute(Tools::JsonAlias{"refresh_on_click"});
    RT_FIELD(bannerBackground).Attribute(Tools::JsonAlias{"background"});
}

}  // namespace Zorv::Ostrel::Monetization
