/*
 * Boxed property access: each call first resolves the target to the instance pointer, so a missing
 * accessor or an unsuitable target throws before an accessor runs.
 */
#include "runtime/PropertyInfo.h"

namespace System {

void* PropertyInfo::Instance(InstanceRef target, bool present, bool getter) const {
    if (!present)
        throw ArgumentException(getter ? "Property get method not found." : "Property set method not found.");
    // Tested before the null check because a static property needs no target.
    if (IsStatic()) return nullptr;
    if (target.IsNull()) throw NullReferenceException("Non-static method requires a target.");
    void* instance = target.As(DeclaringType());
    if (instance == nullptr) throw ArgumentException("Object does not match target type.");
    return instance;
}

Object PropertyInfo::GetValue(InstanceRef target) const {
    return _accessors.get(Instance(target, _accessors.get != nullptr, true));
}

void PropertyInfo::SetValue(InstanceRef target, const Object& value) const {
    void* instance = Instance(target, _accessors.set != nullptr, false);
    // The setter takes a mutable Object&, which the const argument cannot bind to.
    Object copy = value;
    _accessors.set(instance, copy, false);
}

}  // namespace System
