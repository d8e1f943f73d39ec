// How the desktop program sets up consent before the system starts: the consent platform's region rule
// and the country it reads (the geolocation lookup's, only when it came from an IP lookup), and, when
// asked for, the tracking authorization of a phone platform in place of the placeholder's.
#pragma once

#include <optional>
#include <string>

#include "sdks/consent/ConsentPlatform.h"

namespace App {

enum class TrackingChoice { Prompt, Authorized, Denied, Restricted };

// The consent platform's country: none while the lookup runs, the country when the answer is IP-based,
// else "" (unknown).
std::optional<std::string> ConsentRegionCountry();

// Sets the platform's region rule and country provider; with a tracking choice, installs the desktop's
// tracking authorization (the prompt, or the chosen answer) as the system's.
void ConfigureConsent(Sdks::Consent::Region region, std::optional<TrackingChoice> tracking);

}  // namespace App
