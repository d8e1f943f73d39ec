// What `--ad-sdks` and `--ad-sdk-config` ask of the ad stand-ins, as plain records: which interpreters the
// app runs on, and the knobs the mediation and bidding stand-ins take (an unset knob keeps the stand-in's
// own default). Read by AdSdkConfigReader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace App {

// --ad-sdks: the forwarding interpreters on the stand-in SDKs, or the placeholders.
enum class AdSdkChoice { StandIn, Placeholder };

// A delay in seconds that may also be "never" (null in the file).
struct AdDelay {
    bool never = false;
    double seconds = 0.0;

    bool operator==(const AdDelay&) const = default;
};

// One ad format of the mediation stand-in.
struct AdFormatKnobs {
    std::optional<double> fillRate;          // "fill_rate", from 0 to 1
    std::optional<double> latencySeconds;    // "latency_s": load answers after this
    std::vector<double> ecpm;                // "ecpm": one value or a sequence; empty: the default
    std::optional<std::string> network;      // "network"
    std::optional<std::string> creative;     // "creative"
    std::optional<std::string> waterfall;    // "waterfall"
    std::optional<std::string> test;         // "test"
    std::optional<double> autoCloseSeconds;  // "auto_close_s" (interstitial, rewarded)
    std::optional<AdDelay> reward;           // "reward_s" (rewarded): seconds after the show, or never
    std::optional<std::uint32_t> seed;       // "seed": the fill draws of this format

    bool operator==(const AdFormatKnobs&) const = default;
};

struct MediationKnobs {
    std::optional<AdDelay> initLatency;  // "init_latency_s"
    std::optional<std::uint32_t> seed;   // "seed": every format without its own
    AdFormatKnobs banner;
    AdFormatKnobs interstitial;
    AdFormatKnobs rewarded;

    bool operator==(const MediationKnobs&) const = default;
};

struct BiddingKnobs {
    std::optional<AdDelay> initLatency;    // "init_latency_s"
    std::optional<double> latencySeconds;  // "latency_s": bid answers after this
    std::optional<double> price;           // "price"
    std::optional<int> failNext;           // "fail_next": that many requests fail

    bool operator==(const BiddingKnobs&) const = default;
};

struct AdSdkConfig {
    MediationKnobs mediation;
    BiddingKnobs bidding;

    bool operator==(const AdSdkConfig&) const = default;
};

}  // namespace App
