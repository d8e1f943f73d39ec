// The mediation that carries the stand-in's bids, as SetAdNetworkInfo reports it.
#pragma once

#include "runtime/TypeRegistration.h"

namespace Sdks::Bidding {

enum class AdNetwork : int { Max = 0, LevelPlay = 1 };
RT_ENUM(AdNetwork);

}  // namespace Sdks::Bidding
