// Reads type names as the platform writes them: "Full.Name", "Full.Name, Module, Version=1.0.0.0, ...",
// and generic names with plain or qualified arguments ("List`1[System.String]",
// "List`1[[System.String, mscorlib]]"). Names come from outside text, so this never reads past the input,
// bounds nesting, and rejects anything it does not understand.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace System::Internal {

struct ParsedTypeName {
    // The full name with generic arguments written plainly, as TypeInfo::FullName() spells it.
    std::string fullName;
    // The module of an assembly-qualified name; empty for a plain name.
    std::string moduleName;
    bool hasModule = false;
};

std::optional<ParsedTypeName> ParseTypeName(std::string_view text);

}  // namespace System::Internal
