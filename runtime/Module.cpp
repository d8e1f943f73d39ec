/*
 * Looks up modules and types by forwarding to the TypeRegistry, which finds the entries that
 * Resolve turns into TypeInfo. GetType searches one module, and FindType builds on it to search
 * the references as well.
 */
#include "runtime/Module.h"

#include "runtime/TypeNameParser.h"
#include "runtime/TypeRegistry.h"

namespace System {

using Internal::TypeRegistry;

const Module& Module::Get(std::string_view name) { return TypeRegistry::Instance().GetOrCreateModule(name); }

const Module* Module::Find(std::string_view name) { return TypeRegistry::Instance().FindModule(name); }

const Module& Module::Standard() {
    // Looked up once, on the first call; Get creates the module if nothing has named it yet.
    static const Module& standard = Get("mscorlib");
    return standard;
}

std::vector<const Module*> Module::All() { return TypeRegistry::Instance().Modules(); }

std::vector<const Module*> Module::References() const { return TypeRegistry::Instance().References(*this); }

const TypeInfo* Module::GetType(std::string_view fullName, bool ignoreCase) const {
    const Internal::TypeEntry* entry = TypeRegistry::Instance().FindEntry(*this, fullName, ignoreCase);
    if (entry == nullptr && fullName.find('[') != std::string_view::npos) {
        // Generic arguments may be written with their own assembly names; look up the plain spelling.
        auto parsed = Internal::ParseTypeName(fullName);
        // Retries only when parsing changed the spelling, since the same name would miss again. A
        // name that carries its own module isn't retried and gives null.
        if (parsed && !parsed->hasModule && parsed->fullName != fullName) {
            entry = TypeRegistry::Instance().FindEntry(*this, parsed->fullName, ignoreCase);
        }
    }
    return entry == nullptr ? nullptr : &entry->Resolve();
}

const TypeInfo* Module::FindType(std::string_view fullName, bool ignoreCase) const {
    if (const TypeInfo* own = GetType(fullName, ignoreCase)) return own;
    // Calls GetType, not FindType, so the search goes one level deep and the references of a
    // reference aren't searched.
    for (const Module* reference : References()) {
        if (const TypeInfo* found = reference->GetType(fullName, ignoreCase)) return found;
    }
    return nullptr;
}

std::vector<const TypeInfo*> Module::GetTypes() const {
    std::vector<const TypeInfo*> types;
    for (const Internal::TypeEntry* entry : TypeRegistry::Instance().Entries(*this)) {
        types.push_back(&entry->Resolve());
    }
    return types;
}

}  // namespace System
