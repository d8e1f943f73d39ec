// Whether a DateTime's ticks are a UTC time, a local wall time, or neither. The numeric values are the
// ones stored in binary dates and shown by the admin panels, so they must not change.
#pragma once

#include "runtime/TypeRegistration.h"

namespace System {

enum class DateTimeKind : int { Unspecified = 0, Utc = 1, Local = 2 };
RT_ENUM(DateTimeKind);

}  // namespace System
