/*
 * Records modules and types under one mutex and answers lookups by name or by C++ type.
 * Registrations and reference declarations may arrive in any order during static initialization,
 * because a module is created the first time it is named. An entry from a static registration
 * stores a function and not a built type, so registering stays cheap and the type is made when
 * someone resolves the entry. Entry pointers can be used after the lock is released, since entries
 * are only ever appended to a deque and the registry is never freed.
 */
#include "runtime/TypeRegistry.h"

#include "runtime/Exception.h"
#include "runtime/TypeRegistration.h"

namespace System::Internal {

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Agrees with comparing two AsciiLower results but allocates nothing. Bytes outside A to Z must
// match exactly.
bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

TypeRegistry& TypeRegistry::Instance() {
    // Created on the first call, so it exists no matter which file's static registrations run
    // first.
    static TypeRegistry* const registry = new TypeRegistry();
    return *registry;
}

// The caller must already hold _mutex. It is not recursive, so public methods call this one and
// not GetOrCreateModule while they hold the lock.
Module& TypeRegistry::GetOrCreateModuleLocked(std::string_view name) {
    auto found = _modulesByExactName.find(std::string(name));
    if (found != _modulesByExactName.end()) return *found->second;
    Module* module = _modules.emplace_back(new Module(std::string(name))).get();
    _modulesByExactName.emplace(module->_name, module);
    // emplace keeps an existing key, so if two module names differ only in case, the lower-case
    // spelling stays with the first. Both remain reachable by their exact names.
    _modulesByLowerName.emplace(AsciiLower(name), module);
    return *module;
}

Module& TypeRegistry::GetOrCreateModule(std::string_view name) {
    std::lock_guard lock(_mutex);
    return GetOrCreateModuleLocked(name);
}

const Module* TypeRegistry::FindModule(std::string_view name) {
    std::lock_guard lock(_mutex);
    auto exact = _modulesByExactName.find(std::string(name));
    if (exact != _modulesByExactName.end()) return exact->second;
    auto lower = _modulesByLowerName.find(AsciiLower(name));
    return lower == _modulesByLowerName.end() ? nullptr : lower->second;
}

std::vector<const Module*> TypeRegistry::Modules() {
    std::lock_guard lock(_mutex);
    std::vector<const Module*> modules;
    modules.reserve(_modules.size());
    for (const auto& module : _modules) modules.push_back(module.get());
    return modules;
}

void TypeRegistry::DeclareReferences(std::string_view name, const char* const* references) {
    std::lock_guard lock(_mutex);
    Module& module = GetOrCreateModuleLocked(name);
    // The list ends at a null pointer. References to the module itself and repeats are dropped, so
    // "A", "B", "A" is stored as A, B, and a second declaration adds to the first without
    // disturbing its order.
    for (const char* const* reference = references; *reference != nullptr; ++reference) {
        const Module* target = &GetOrCreateModuleLocked(*reference);
        if (target == &module) continue;
        bool known = false;
        for (const Module* existing : module._references) known = known || existing == target;
        if (!known) module._references.push_back(target);
    }
}

std::vector<const Module*> TypeRegistry::References(const Module& module) {
    std::lock_guard lock(_mutex);
    std::vector<const Module*> references = module._references;
    // mscorlib is appended to the returned copy and not to the module, so references declared
    // later still come before it. It is left out when listed already or when the module is
    // mscorlib itself.
    const Module* standard = &GetOrCreateModuleLocked("mscorlib");
    bool listed = &module == standard;
    for (const Module* reference : references) listed = listed || reference == standard;
    if (!listed) references.push_back(standard);
    return references;
}

void TypeRegistry::Add(std::string fullName, std::string_view moduleName, std::type_index cppType,
                       const TypeInfo& (*get)(), const TypeInfo* info, bool strict) {
    std::lock_guard lock(_mutex);
    Module& module = GetOrCreateModuleLocked(moduleName);
    auto existing = module._byName.find(fullName);
    if (existing != module._byName.end()) {
        if (existing->second->cppType == cppType) return;  // the same type registered again
        if (!strict) {
            // The alias goes into _byCppType alone. Lookups by name and the module's type list
            // keep showing the first type.
            TypeEntry& alias = _entries.emplace_back(TypeEntry{fullName, &module, cppType, get, info});
            // Open generic definitions share the OpenGeneric type, so an index by C++ type could
            // not tell them apart.
            if (cppType != typeid(OpenGeneric)) _byCppType.emplace(cppType, &alias);
            return;
        }
        throw InvalidOperationException("Type '" + fullName + "' is registered twice in module '" +
                                        module._name + "'.");
    }
    // Appending to a deque leaves existing elements in place, so the maps can hold plain pointers
    // to them. fullName is moved from here; the lines below must read entry.fullName.
    TypeEntry& entry = _entries.emplace_back(TypeEntry{std::move(fullName), &module, cppType, get, info});
    module._types.push_back(&entry);
    module._byName.emplace(entry.fullName, &entry);
    // Ignoring case, the first registration of a spelling wins.
    module._byLowerName.emplace(AsciiLower(entry.fullName), &entry);
    if (cppType != typeid(OpenGeneric)) _byCppType.emplace(cppType, &entry);
}

const TypeEntry* TypeRegistry::FindEntry(const Module& module, std::string_view fullName, bool ignoreCase) {
    std::lock_guard lock(_mutex);
    auto exact = module._byName.find(std::string(fullName));
    if (exact != module._byName.end()) return exact->second;
    if (!ignoreCase) return nullptr;
    auto lower = module._byLowerName.find(AsciiLower(fullName));
    return lower == module._byLowerName.end() ? nullptr : lower->second;
}

const TypeEntry* TypeRegistry::FindEntry(std::type_index cppType) {
    std::lock_guard lock(_mutex);
    auto found = _byCppType.find(cppType);
    return found == _byCppType.end() ? nullptr : found->second;
}

std::vector<const TypeEntry*> TypeRegistry::Entries(const Module& module) {
    std::lock_guard lock(_mutex);
    return module._types;
}

}  // namespace System::Internal

namespace System {

TypeRegistration::TypeRegistration(const std::type_info& cppType, const char* fullName,
                                   const char* moduleName, const TypeInfo& (*get)()) {
    // Passes get without calling it, and strict as true. A name clash therefore throws, and during
    // static initialization that ends the program before main.
    Internal::TypeRegistry::Instance().Add(fullName, moduleName, std::type_index(cppType), get, nullptr,
                                           true);
}

void ModuleDeclaration::Declare(const char* name, const char* const* references) {
    Internal::TypeRegistry::Instance().DeclareReferences(name, references);
}

}  // namespace System
