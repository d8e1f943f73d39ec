// The process-wide table behind type lookup: entries by module and name and by C++ type. Internal to the
// type information; use TypeInfo::GetType, Module and FindTypeByTypeIndex instead.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "runtime/Module.h"
#include "runtime/TypeAccess.h"

namespace System::Internal {

// The C++ type recorded for open generic definitions, which are found by name only.
struct OpenGeneric {};

struct TypeEntry {
    std::string fullName;
    const Module* module;
    std::type_index cppType;
    const TypeInfo& (*get)() = nullptr;  // builds the type on first use
    const TypeInfo* info = nullptr;      // already built

    const TypeInfo& Resolve() const {
        const TypeInfo& type = info != nullptr ? *info : get();
        TypeAccess::EnsureDescribed(type);
        return type;
    }
};

// ASCII-only case folding: type and module names are ASCII, and folding must not depend on the locale.
std::string AsciiLower(std::string_view text);
bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b);

class TypeRegistry {
public:
    // Never destroyed, so registrations and lookups work during static initialization and exit.
    static TypeRegistry& Instance();

    // A name already taken by another C++ type throws InvalidOperationException when `strict`; otherwise
    // (types made on first use) the first keeps the name and the newcomer is only known by C++ type.
    void Add(std::string fullName, std::string_view moduleName, std::type_index cppType,
             const TypeInfo& (*get)(), const TypeInfo* info, bool strict);
    Module& GetOrCreateModule(std::string_view name);
    const Module* FindModule(std::string_view name);
    std::vector<const Module*> Modules();
    void DeclareReferences(std::string_view name, const char* const* references);
    std::vector<const Module*> References(const Module& module);
    // The entry or null; the caller resolves it outside the lock (building may register more types).
    const TypeEntry* FindEntry(const Module& module, std::string_view fullName, bool ignoreCase);
    const TypeEntry* FindEntry(std::type_index cppType);
    std::vector<const TypeEntry*> Entries(const Module& module);

private:
    TypeRegistry() = default;
    Module& GetOrCreateModuleLocked(std::string_view name);

    std::mutex _mutex;
    std::deque<std::unique_ptr<Module>> _modules;
    std::unordered_map<std::string, Module*> _modulesByExactName;
    std::unordered_map<std::string, Module*> _modulesByLowerName;
    std::deque<TypeEntry> _entries;
    std::unordered_map<std::type_index, const TypeEntry*> _byCppType;
};

}  // namespace System::Internal
