// Where the device is: a two-letter country code and a region code as the lookup service gives them, and
// whether they came from an IP lookup (false for the built-in fallback).
#pragma once

#include <string>

namespace Zorv::Ostrel::Tools {

struct LocationData {
    std::string CountryCode;
    std::string Region;
    bool IsIPBased = false;
};

}  // namespace Zorv::Ostrel::Tools
