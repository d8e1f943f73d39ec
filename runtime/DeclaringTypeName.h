// The full name a delegate reports as its function's declaring class. The type registry plugs in through
// the lookup hook so registered classes show their platform names; others show their C++ names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

namespace System {

// Returns the registered full name of a C++ type, or nothing when the type is not registered.
using RegisteredTypeNameLookup = std::optional<std::string> (*)(const std::type_info& type);

// Installs the hook (null removes it) and returns the one it replaces. Names already handed out keep
// their text; set the hook at start-up, before delegates are made.
RegisteredTypeNameLookup SetRegisteredTypeNameLookup(RegisteredTypeNameLookup lookup);

// The hook's answer, else the demangled qualified C++ name with "::" written as ".".
std::string DeclaringTypeNameOf(const std::type_info& type);

namespace Detail {
// DeclaringTypeNameOf, cached per type; the text lives as long as the process.
std::string_view CachedDeclaringTypeName(const std::type_info& type);
}  // namespace Detail

}  // namespace System
