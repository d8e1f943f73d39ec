// The banner component while the admin mode forces ads off: it only logs and remembers the callers'
// wishes, so the real banner honours them once ads are allowed again.
#pragma once

#include "sdk/ads/BannerPlaceholder.h"

namespace Zorv::Ostrel::Monetization::Internal {

class BannerForcedOffPlaceholder : public BannerPlaceholder {
public:
    BannerForcedOffPlaceholder() : BannerPlaceholder("Banner component is forced off") {}
};

}  // namespace Zorv::Ostrel::Monetization::Internal
