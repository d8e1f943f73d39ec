/*
 * Registers the type name and member names of Store with the runtime; a member added to the enum
 * needs a line here too.
 */
#include "sdk/core/Store.h"

#include "runtime/Enum.h"

namespace Zorv::Ostrel::Core {

RT_DEFINE_ENUM(Store, "Zorv.Ostrel.Core.Store", "Ostrel.Core") {
    RT_ENUM_MEMBER(Unknown);
    RT_ENUM_MEMBER(Arcade);
    RT_ENUM_MEMBER(AppStore);
    RT_ENUM_MEMBER(PlayStore);
    RT_ENUM_MEMBER(Amazon);
    RT_ENUM_MEMBER(Huawei);
    RT_ENUM_MEMBER(Samsung);
    RT_ENUM_MEMBER(Xiaomi);
}

}  // namespace Zorv::Ostrel::Core
