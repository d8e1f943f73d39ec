// Whether the user lets the app track for advertising, as the platform reports it.
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Privacy {

enum class AuthorizationStatus : std::int32_t {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};
RT_ENUM(AuthorizationStatus);

}  // namespace Zorv::Ostrel::Privacy
