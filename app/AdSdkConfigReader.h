// Reads the ad stand-ins' config file (--ad-sdk-config): a JSON object {"mediation": {...}, "bidding": {...}}
// into an AdSdkConfig. Strict: malformed JSON, anything but an object, an unknown or repeated member, a
// wrong type, a fill rate outside [0, 1], a negative or non-finite number, a delay above 600 s, more than
// 1 MiB of text or nesting deeper than 64 is refused with "SOURCE:LINE:COLUMN: message".
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "app/AdSdkConfig.h"

namespace App {

class AdSdkConfigReader {
public:
    AdSdkConfigReader() = delete;

    static constexpr std::size_t kMaxBytes = 1024u * 1024u;
    static constexpr int kMaxDepth = 64;
    static constexpr double kMaxDelaySeconds = 600.0;
    static constexpr int kMaxFailNext = 1000000;

    // FormatException with "SOURCE:LINE:COLUMN: message"; `sourceName` only names the text.
    static AdSdkConfig Parse(std::string_view text, std::string_view sourceName);
    // As Parse, with the path as SOURCE; IOException ("PATH: the file cannot be read") when it cannot be
    // read.
    static AdSdkConfig Load(const std::filesystem::path& path);
};

}  // namespace App
