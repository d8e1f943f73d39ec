// The app store a build is made for or an install came from; the SDK picks ad units, ids and the
// out-of-store name by it.
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Core {

enum class Store : std::int32_t {
    Unknown = -9999,
    Arcade = -2,
    AppStore = -1,
    PlayStore = 0,
    Amazon = 1,
    Huawei = 2,
    Samsung = 3,
    Xiaomi = 4,
};
RT_ENUM(Store);

}  // namespace Zorv::Ostrel::Core
