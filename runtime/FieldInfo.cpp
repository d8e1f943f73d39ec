/*
 * Finds a field's storage in a target, rejecting null and unrelated instances before the address
 * function runs.
 */
#include "runtime/FieldInfo.h"

namespace System {

void* FieldInfo::Address(InstanceRef target) const {
    // Static fields return before the checks, so a null target is fine.
    if (IsStatic()) return _address(nullptr);
    if (target.IsNull()) throw NullReferenceException("Non-static field requires a target.");
    void* instance = target.As(DeclaringType());
    if (instance == nullptr) {
        throw ArgumentException("Field '" + Name() + "' defined on type '" + DeclaringType().FullName() +
                                "' is not a field on the target object which is of type '" +
                                target.Type()->FullName() + "'.");
    }
    return _address(instance);
}

}  // namespace System
