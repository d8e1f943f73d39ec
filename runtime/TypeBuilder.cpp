/*
 * Builds the exception raised when a registration gives a number of parameter names that differs
 * from the C++ function's or constructor's parameter count.
 */
#include "runtime/TypeBuilder.h"

namespace System::Internal {

void ThrowParameterNameCount(const TypeInfo& type, std::string_view member, size_t expected, size_t given) {
    throw InvalidOperationException("'" + std::string(member) + "' of '" + type.FullName() + "' takes " +
                                    std::to_string(expected) + " parameters but " + std::to_string(given) +
                                    " names were given.");
}

}  // namespace System::Internal
