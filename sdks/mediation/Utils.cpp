/*
 * Screen helpers: density and tablet test come from the shared core, the banner height from
 * arithmetic alone.
 */
#include "sdks/mediation/Utils.h"

#include <algorithm>
#include <cmath>

#include "sdks/mediation/SdkCore.h"

namespace Sdks::Mediation {

float Utils::ScreenDensity() { return Internal::SdkCore::Shared().ScreenDensity(); }

bool Utils::IsTablet() { return Internal::SdkCore::Shared().IsTablet(); }

float Utils::AdaptiveBannerHeight(float widthDp) {
    if (!std::isfinite(widthDp)) return 50.0f;
    // 320 gives 48, raised to 50; 400 gives 60.
    return std::clamp(std::round(0.15f * widthDp), 50.0f, 90.0f);
}

}  // namespace Sdks::Mediation
