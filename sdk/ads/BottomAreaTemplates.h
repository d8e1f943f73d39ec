// The bottom strip's default templates, drawn from the Theme on the SDK canvas: "OstrelSafeArea" (the
// whole strip with its soft and hard penalty skins) and "OstrelBannerArea" (the banner's own area with
// its background and close button). Both are full-width rectangles anchored to the bottom edge, built
// hidden; BottomArea shows and sizes them.
#pragma once

#include <string_view>

namespace Zorv::Ostrel::Monetization::Internal {

class BottomAreaTemplates {
public:
    static constexpr std::string_view SAFE_AREA_TEMPLATE = "OstrelSafeArea";
    static constexpr std::string_view BANNER_AREA_TEMPLATE = "OstrelBannerArea";

    // The skin's pictures and texts.
    static constexpr std::string_view SOFT_TEXT_KEY = "penalty_soft";
    static constexpr std::string_view HARD_TEXT_KEY = "penalty_hard";
    static constexpr std::string_view HARD_PICTURE_PREFIX = "penalty/hard_";
    static constexpr int HARD_PICTURE_COUNT = 3;

    BottomAreaTemplates() = delete;

    // Registers both templates (the SDK's template registration calls it, after its own).
    static void RegisterDefaults();
};

}  // namespace Zorv::Ostrel::Monetization::Internal
