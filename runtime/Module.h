// A code module (the platform's assembly): a name, its registered types and its ordered references.
// Assembly-qualified names and type references in data resolve through modules; "mscorlib" holds the
// standard types (primitives, text, the standard containers).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace System {

class TypeInfo;
namespace Internal {
struct TypeEntry;
class TypeRegistry;
}  // namespace Internal

class Module {
public:
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // The module with that exact name, created empty when no registration named it yet.
    static const Module& Get(std::string_view name);
    // The module with that name ignoring ASCII case (as the platform matches assembly names), or null.
    static const Module* Find(std::string_view name);
    // "mscorlib".
    static const Module& Standard();
    // Every module known so far, in the order they were first named.
    static std::vector<const Module*> All();

    const std::string& Name() const { return _name; }
    // Declared references in order, then "mscorlib" when it was not among them.
    std::vector<const Module*> References() const;

    // A type of this module by full name, or null.
    const TypeInfo* GetType(std::string_view fullName, bool ignoreCase = false) const;
    // This module first, then each reference in order; null when none has the type.
    const TypeInfo* FindType(std::string_view fullName, bool ignoreCase = false) const;
    // Every type registered in this module, in registration order.
    std::vector<const TypeInfo*> GetTypes() const;

private:
    friend class Internal::TypeRegistry;
    explicit Module(std::string name) : _name(std::move(name)) {}

    std::string _name;
    std::vector<const Module*> _references;
    std::vector<const Internal::TypeEntry*> _types;
    std::unordered_map<std::string, const Internal::TypeEntry*> _byName;
    std::unordered_map<std::string, const Internal::TypeEntry*> _byLowerName;
};

}  // namespace System
