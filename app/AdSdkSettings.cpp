/*
 * Holds one process-wide AdSdkSettings that is replaced or reset as a whole, and passes the
 * bidding knobs that are set on to TestControl.
 */
#include "app/AdSdkSettings.h"

#include <optional>
#include <utility>

#include "sdks/bidding/BidError.h"
#include "sdks/bidding/TestControl.h"

namespace App {

namespace {

// Built with defaults on first use, so Current works before SetCurrent.
AdSdkSettings& Stored() {
    static AdSdkSettings settings;
    return settings;
}

}  // namespace

const AdSdkSettings& AdSdkSettings::Current() { return Stored(); }

void AdSdkSettings::SetCurrent(AdSdkSettings settings) { Stored() = std::move(settings); }

void AdSdkSettings::Reset() { Stored() = AdSdkSettings(); }

void AdSdkSettings::ApplyBiddingKnobs(const BiddingKnobs& knobs) {
    using Sdks::Bidding::TestControl;
    TestControl::Reset();
    if (knobs.initLatency) {
        // An empty optional stands for "never"; an unset knob skips the call.
        TestControl::SetInitLatency(knobs.initLatency->never ? std::nullopt
                                                             : std::optional(knobs.initLatency->seconds));
    }
    if (knobs.latencySeconds) TestControl::SetAnswerLatency(*knobs.latencySeconds);
    if (knobs.price) TestControl::SetPrice(*knobs.price);
    if (knobs.failNext) TestControl::FailNextRequests(*knobs.failNext);
}

}  // namespace App
