// The mediation that carries the bidding SDK's bids, as the bidding interpreter reports it
// (`BaseAmazonInterpreter::SetAdNetworkInfo`).
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Monetization::Internal {

enum class Mediations : std::int32_t {
    Max = 0,
    LevelPlay = 1,
};
RT_ENUM(Mediations);

}  // namespace Zorv::Ostrel::Monetization::Internal
