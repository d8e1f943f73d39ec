/*
 * Registers the type-name record with the runtime type system as a serializable struct whose two
 * fields answer to the JSON member names n and a.
 */
#include "sdk/data/OstrelJsonTypeData.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonAlias.h"
#include "sdk/data/JsonIgnoreIfDefaultValue.h"
#include "sdk/data/JsonSerializable.h"

namespace Zorv::Ostrel::Tools {

RT_DEFINE_TYPE(OstrelJson::TypeData, "Zorv.Ostrel.Tools.OstrelJson+TypeData", "Ostrel.Core") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(Name).Attribute(JsonAlias{"n"});
    RT_FIELD(AssemblyName).Attribute(JsonAlias{"a"}).Attribute(JsonIgnoreIfDefaultValue{});
}

}  // namespace Zorv::Ostrel::Tools
