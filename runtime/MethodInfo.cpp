/*
 * Invoke checks the argument count and the target, then hands both to the stored invoker.
 */
#include "runtime/MethodInfo.h"

namespace System {

Object MethodInfo::Invoke(InstanceRef target, std::span<const Object> arguments) const {
    if (arguments.size() != _parameters.size()) throw ArgumentException("Parameter count mismatch.");
    // Stays null for a static method, whose target is not examined.
    void* instance = nullptr;
    if (!IsStatic()) {
        if (target.IsNull()) throw NullReferenceException("Non-static method requires a target.");
        // The invoker expects a pointer to the declaring type, so the target is converted first.
        instance = target.As(DeclaringType());
        if (instance == nullptr) throw ArgumentException("Object does not match target type.");
    }
    return _invoker(instance, arguments);
}

}  // namespace System
