// How the mediation stand-in answers loads of one format or one unit: each field that holds a value
// replaces the one below it (unit over format over the built-in defaults). A plain record, so a config
// reader can fill it. A value out of range is ignored (the level below answers).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Sdks::Mediation {

struct LoadSettings {
    // Share of loads that fill, in [0, 1]; default 1.
    std::optional<double> fillRate;
    // Real seconds from the load to its answer; default 0.5.
    std::optional<double> latencySeconds;
    // eCPMs of the successive fills (the last one repeats); default banner 0.5, interstitial 8, rewarded 15.
    std::optional<std::vector<double>> ecpm;
    std::optional<std::string> network;
    // A fixed creative id; by default each fill gets "standin-creative-<n>".
    std::optional<std::string> creative;
    std::optional<std::string> waterfall;
    std::optional<std::string> abTest;
};

}  // namespace Sdks::Mediation
