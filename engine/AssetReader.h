// The engine's strict reader for configuration assets: JSON text into a registered record type, fields by
// name through the type registry. Any fault in the text gives one Console error line naming the source,
// line and column, and a null result; it never throws for bad input.
#pragma once

#include <filesystem>
#include <string_view>

#include "runtime/Object.h"

namespace System {
class TypeInfo;
}

namespace Engine {

class AssetReader {
public:
    AssetReader() = delete;

    // Nesting of objects and arrays deeper than this is refused.
    static constexpr int kMaxDepth = 256;

    // A new instance of recordType (a registered struct or class) filled from the JSON object in `json`.
    // Members without a field are ignored; fields without a member keep their default. Each record with
    // a parameterless "OnAfterDeserialize" method has it called once its members are in, innermost first.
    // `sourceName` only names the text in error lines.
    static System::Object Read(std::string_view json, const System::TypeInfo& recordType,
                               std::string_view sourceName);
    // As Read, on the file's contents; the path names it in error lines.
    static System::Object ReadFile(const std::filesystem::path& path, const System::TypeInfo& recordType);
};

}  // namespace Engine
