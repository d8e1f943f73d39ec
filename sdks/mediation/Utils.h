// The mediation stand-in's screen helpers, in density-independent pixels (dp): the density (by default the
// screen width in pixels / 360), the tablet test (shorter side >= 600 dp) and the adaptive banner height.
#pragma once

namespace Sdks::Mediation {

class Utils {
public:
    Utils() = delete;

    // Pixels per dp; always finite and > 0.
    static float ScreenDensity();
    static bool IsTablet();
    // clamp(round(0.15 * widthDp), 50, 90) dp.
    static float AdaptiveBannerHeight(float widthDp);
};

}  // namespace Sdks::Mediation
