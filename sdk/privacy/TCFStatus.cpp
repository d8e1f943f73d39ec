/*
 * Registers the consent states and their module with the runtime's enum system, so code can look
 * them up by name as well as by number.
 */
#include "sdk/privacy/TCFStatus.h"

#include "runtime/Enum.h"

namespace Zorv::Ostrel::Privacy {

RT_DEFINE_ENUM(TCFStatus, "Zorv.Ostrel.Privacy.TCFStatus", "Ostrel.Privacy") {
    RT_ENUM_MEMBER(None);
    RT_ENUM_MEMBER(TimedOut);
    RT_ENUM_MEMBER(FailedToLoad);
    RT_ENUM_MEMBER(NotNeeded);
    RT_ENUM_MEMBER(Loading);
    RT_ENUM_MEMBER(Loaded);
    RT_ENUM_MEMBER(Showing);
    RT_ENUM_MEMBER(Completed);
}

}  // namespace Zorv::Ostrel::Privacy
