// The consent platform's state in this run.
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Privacy {

enum class TCFStatus : std::int32_t {
    None = -100,
    TimedOut = -2,
    FailedToLoad = -1,
    NotNeeded = 0,
    Loading = 1,
    Loaded = 2,
    Showing = 3,
    Completed = 4,
};
RT_ENUM(TCFStatus);

}  // namespace Zorv::Ostrel::Privacy
