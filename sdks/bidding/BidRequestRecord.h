// One bid request as the stand-in saw it, for tests.
#pragma once

#include <string>

namespace Sdks::Bidding {

struct BidRequestRecord {
    std::string
        format;  // "banner", "video", "levelplay_banner", "levelplay_interstitial", "levelplay_rewarded"
    std::string slotId;
    int width = 0;
    int height = 0;
};

}  // namespace Sdks::Bidding
