// The three ad formats of the mediation stand-in; settings and test controls are kept per format.
#pragma once

#include <string_view>

namespace Sdks::Mediation {

enum class AdFormat { Banner, Interstitial, Rewarded };

// The SDK's format text: "BANNER", "INTER" or "REWARDED".
constexpr std::string_view FormatText(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "BANNER";
        case AdFormat::Interstitial:
            return "INTER";
        case AdFormat::Rewarded:
            return "REWARDED";
    }
    return "";
}

}  // namespace Sdks::Mediation
