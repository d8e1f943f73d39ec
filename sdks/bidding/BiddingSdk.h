// The bidding stand-in's entry point: started with an app id, it answers bid requests for slots after a
// latency, always in a later Update on the main thread (never inside the request). The mediation form
// answers with a BidResponse or a BidError; the LevelPlay forms with (network key, network data, true)
// or ("", "", false). The app id is never logged or kept: only whether one was given.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "sdks/bidding/AdNetwork.h"
#include "sdks/bidding/BidAnswer.h"

namespace Sdks::Bidding {

class BiddingSdk {
public:
    BiddingSdk() = delete;

    static constexpr std::string_view kLevelPlayNetworkKey = "standin_bidding";
    static constexpr int kBannerWidth = 320;
    static constexpr int kBannerHeight = 50;

    using AnswerCallback = std::function<void(const BidAnswer& answer)>;
    using LevelPlayCallback =
        std::function<void(const std::string& networkKey, const std::string& networkData, bool success)>;

    // IsInitialized turns true after the init latency (0.3 s unless TestControl changes it). An empty id
    // starts nothing (a later call may still start the SDK); a call while starting or started does nothing.
    static void Initialize(std::string_view appId);
    static void SetAdNetworkInfo(AdNetwork network);
    static bool IsInitialized();

    // A 320 by 50 banner bid for the slot.
    static void RequestBanner(std::string slotId, AnswerCallback onAnswer);
    // A video bid of the given size in pixels.
    static void RequestVideo(std::string slotId, int width, int height, AnswerCallback onAnswer);
    static void RequestBannerLevelPlay(std::string slotId, LevelPlayCallback onAnswer);
    // An interstitial bid, or a rewarded one when `rewarded`.
    static void RequestVideoLevelPlay(std::string slotId, bool rewarded, LevelPlayCallback onAnswer);
};

}  // namespace Sdks::Bidding
