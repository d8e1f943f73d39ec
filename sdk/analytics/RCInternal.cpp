/*
 * Registers the key type's private fields for reflection and resolves key names.
 */
#include "sdk/analytics/RCInternal.h"

namespace Zorv::Ostrel::GameData {

RT_DEFINE_TYPE(RCInternal, "Zorv.Ostrel.GameData.RCInternal", "Ostrel.Core") {
    type.Field<&RCInternal::_value>("_value").Private();
    type.Field<&RCInternal::_category>("_category").Private();
    type.Field<&RCInternal::_isUsed>("_isUsed").Private();
}

const std::string& KeyName(const RCInternal& key) { return key.ToString(); }

const std::string& KeyName(const std::shared_ptr<RCInternal>& key) {
    // Static because the function returns a reference, which must stay valid after the call even
    // for a null key.
    static const std::string none;
    return key == nullptr ? none : key->ToString();
}

}  // namespace Zorv::Ostrel::GameData
