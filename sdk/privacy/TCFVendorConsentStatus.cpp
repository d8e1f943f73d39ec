/*
 * Registers the two vendor answers with the runtime's enum system under their full type name.
 */
#include "sdk/privacy/TCFVendorConsentStatus.h"

#include "runtime/Enum.h"

namespace Zorv::Ostrel::Privacy {

RT_DEFINE_ENUM(TCFVendorConsentStatus, "Zorv.Ostrel.Privacy.TCFVendorConsentStatus", "Ostrel.Privacy") {
    RT_ENUM_MEMBER(Denied);
    RT_ENUM_MEMBER(Accepted);
}

}  // namespace Zorv::Ostrel::Privacy
