/*
 * Matches arguments to a registered constructor by position and runs it through a stored function
 * pointer.
 */
#include "runtime/ConstructorInfo.h"

namespace System {

bool ConstructorInfo::Accepts(std::span<const Object> arguments) const {
    // Checked first, so the index below is valid in both lists.
    if (arguments.size() != _parameters.size()) return false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (!_parameters[i].ParameterType().IsInstanceOfType(arguments[i])) return false;
    }
    return true;
}

Object ConstructorInfo::Invoke(std::span<const Object> arguments) const {
    // Only the count is checked here; argument types are left to the invoker.
    if (arguments.size() != _parameters.size()) throw ArgumentException("Parameter count mismatch.");
    return _invoker(arguments);
}

}  // namespace System
