/*
 * Registers the tracking authorization's values by name with the runtime's type registry; a new
 * value needs its line here.
 */
#include "sdk/privacy/AuthorizationStatus.h"

#include "runtime/Enum.h"

namespace Zorv::Ostrel::Privacy {

RT_DEFINE_ENUM(AuthorizationStatus, "Zorv.Ostrel.Privacy.AuthorizationStatus", "Ostrel.Privacy") {
    RT_ENUM_MEMBER(NotDetermined);
    RT_ENUM_MEMBER(Restricted);
    RT_ENUM_MEMBER(Denied);
    RT_ENUM_MEMBER(Authorized);
}

}  // namespace Zorv::Ostrel::Privacy
