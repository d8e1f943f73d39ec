/*
 * Registers the stored consent's values by name with the runtime's type registry, the negative
 * Denied included.
 */
#include "sdk/privacy/ConsentStatus.h"

#include "runtime/Enum.h"

namespace Zorv::Ostrel::Privacy {

RT_DEFINE_ENUM(ConsentStatus, "Zorv.Ostrel.Privacy.ConsentStatus", "Ostrel.Privacy") {
    RT_ENUM_MEMBER(Denied);
    RT_ENUM_MEMBER(Unknown);
    RT_ENUM_MEMBER(Consented);
    RT_ENUM_MEMBER(TCFHandled);
}

}  // namespace Zorv::Ostrel::Privacy
