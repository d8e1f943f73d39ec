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

    // A data asset, read leniently: never null. Text that does not parse gives the record's defaults; a
    // member of the wrong type, out of range or naming no enum member keeps its default (a list with
    // such an element keeps its default whole, as does a map whose m_keys and m_values do not pair up);
    // a data-object reference that cannot be loaded is none. Each fault is one console error naming the
    // resource, the file with line and column, and the member, never the value (assets hold keys); an
    // unknown member is a warning.
    static System::Object ReadDataAsset(std::string_view json, const System::TypeInfo& recordType,
                                        std::string_view resourceName, std::string_view fileName);
    static System::Object ReadDataAssetFile(const std::filesystem::path& path,
                                            const System::TypeInfo& recordType,
                                            std::string_view resourceName);
};

}  // namespace Engine
