// A vendor's consent as the consent platform reports it to listeners.
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Privacy {

enum class TCFVendorConsentStatus : std::int32_t {
    Denied = 0,
    Accepted = 1,
};
RT_ENUM(TCFVendorConsentStatus);

}  // namespace Zorv::Ostrel::Privacy
