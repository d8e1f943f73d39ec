// The ad SDK settings of the run in progress (or the last one): the `--ad-sdks` choice and the stand-ins'
// knobs read from `--ad-sdk-config` or <data dir>/ad_sdks.json. RunApp sets them before the host boots;
// what wires the stand-ins reads them here. Main thread only.
#pragma once

#include "app/AdSdkConfig.h"

namespace App {

struct AdSdkSettings {
    AdSdkChoice choice = AdSdkChoice::StandIn;
    AdSdkConfig config;

    static const AdSdkSettings& Current();
    static void SetCurrent(AdSdkSettings settings);
    // Back to the defaults (tests).
    static void Reset();
    // Hands the bidding knobs to the bidding stand-in (its other settings back to their defaults first).
    static void ApplyBiddingKnobs(const BiddingKnobs& knobs);
};

}  // namespace App
