// The user's stored consent, as the rest of the system reads it (TCFHandled: the platform's dialog was
// answered).
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Privacy {

enum class ConsentStatus : std::int32_t {
    Denied = -1,
    Unknown = 0,
    Consented = 1,
    TCFHandled = 2,
};
RT_ENUM(ConsentStatus);

}  // namespace Zorv::Ostrel::Privacy
