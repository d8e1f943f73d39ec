// The "__type" member's record: names the dynamic type of a record held where a base type is declared.
// Written as {"n":"<full name>"}; "a" (the defining module) is never written and never consulted.
#pragma once

#include <optional>
#include <string>

#include "runtime/TypeRegistration.h"
#include "sdk/data/OstrelJson.h"

namespace Zorv::Ostrel::Tools {

struct OstrelJson::TypeData {
    RT_STRUCT(TypeData);

public:
    // The full type name with namespace ("Zorv.Ostrel.Tools.Internal.StrStrDict"); member "n".
    std::optional<std::string> Name;
    // Member "a", left out while none.
    std::optional<std::string> AssemblyName;
};

}  // namespace Zorv::Ostrel::Tools
