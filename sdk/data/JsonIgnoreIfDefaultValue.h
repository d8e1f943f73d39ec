// A field the JSON writer leaves out while it equals its default: the given DefaultValue, or without one
// the type's value-initialised value (null handle, nullopt, "", 0, false, an empty container).
#pragma once

#include "runtime/Object.h"

namespace Zorv::Ostrel::Tools {

struct JsonIgnoreIfDefaultValue {
    // Null: compare with the field type's value-initialised value.
    System::Object DefaultValue;
};

}  // namespace Zorv::Ostrel::Tools
