// The full name a delegate reports as its function's declaring class: a registered class shows its
// platform name, any other its C++ name.
#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

namespace System {

// The registered full name, else the demangled qualified C++ name with "::" written as ".".
std::string DeclaringTypeNameOf(const std::type_info& type);

namespace Detail {
// DeclaringTypeNameOf, cached per type; the text lives as long as the process.
std::string_view CachedDeclaringTypeName(const std::type_info& type);
}  // namespace Detail

}  // namespace System
