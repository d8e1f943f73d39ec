/*
 * Registers the three fields for reflection and marks the type as JSON-serializable, so its
 * records can be read by field name.
 */
#include "sdk/analytics/UserPropertyConfig.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonSerializable.h"

namespace Zorv::Ostrel::GameData::Internal {

RT_DEFINE_TYPE(UserPropertyConfig, "Zorv.Ostrel.GameData.Internal.UserPropertyConfig", "Ostrel.Core") {
    type.Attribute(Tools::JsonSerializable{});
    RT_FIELD(isProperty);
    RT_FIELD(logChanges);
    RT_FIELD(targetEvents);
}

}  // namespace Zorv::Ostrel::GameData::Internal
