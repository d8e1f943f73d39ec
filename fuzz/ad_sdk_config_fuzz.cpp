// Any bytes as the ad stand-ins' config file: the reader either refuses them with a message that names
// the source, a line and a column, or gives knobs inside the ranges the stand-ins take.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/AdSdkConfigReader.h"
#include "runtime/Exception.h"

namespace {

using namespace App;

void Require(bool condition) {
    if (!condition) std::abort();
}

void CheckSeconds(const std::optional<double>& seconds) {
    if (seconds)
        Require(std::isfinite(*seconds) && *seconds >= 0.0 &&
                *seconds <= AdSdkConfigReader::kMaxDelaySeconds);
}

void CheckDelay(const std::optional<AdDelay>& delay) {
    if (delay && !delay->never) CheckSeconds(delay->seconds);
}

void CheckFormat(const AdFormatKnobs& knobs) {
    if (knobs.fillRate) Require(*knobs.fillRate >= 0.0 && *knobs.fillRate <= 1.0);
    CheckSeconds(knobs.latencySeconds);
    CheckSeconds(knobs.autoCloseSeconds);
    CheckDelay(knobs.reward);
    for (double ecpm : knobs.ecpm) Require(std::isfinite(ecpm) && ecpm >= 0.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    AdSdkConfig config;
    try {
        config = AdSdkConfigReader::Parse(text, "fuzz.json");
    } catch (const System::FormatException& error) {
        const std::string message = error.Message();
        Require(message.rfind("fuzz.json:", 0) == 0);
        const std::size_t line = message.find(':', 10);
        const std::size_t column = line == std::string::npos ? line : message.find(':', line + 1);
        Require(column != std::string::npos && column > line + 1 && line > 10);
        return 0;
    }
    CheckDelay(config.mediation.initLatency);
    CheckFormat(config.mediation.banner);
    CheckFormat(config.mediation.interstitial);
    CheckFormat(config.mediation.rewarded);
    CheckDelay(config.bidding.initLatency);
    CheckSeconds(config.bidding.latencySeconds);
    if (config.bidding.price) Require(std::isfinite(*config.bidding.price) && *config.bidding.price >= 0.0);
    if (config.bidding.failNext) Require(*config.bidding.failNext >= 0);
    // What was accepted reads the same a second time.
    Require(AdSdkConfigReader::Parse(text, "fuzz.json") == config);
    return 0;
}
