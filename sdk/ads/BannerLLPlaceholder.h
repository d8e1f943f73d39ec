// The banner component below the banner minimum level: like the plain placeholder, it only logs and
// remembers the callers' wishes, and says why.
#pragma once

#include "sdk/ads/BannerPlaceholder.h"

namespace Zorv::Ostrel::Monetization::Internal {

class BannerLLPlaceholder : public BannerPlaceholder {
public:
    BannerLLPlaceholder() : BannerPlaceholder("Banner component is not initialized. (Low Level)") {}
};

}  // namespace Zorv::Ostrel::Monetization::Internal
