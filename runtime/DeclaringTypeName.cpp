#include "runtime/DeclaringTypeName.h"

#include <deque>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "runtime/Exception.h"
#include "runtime/TypeInfo.h"

namespace System {
namespace {

struct NameCache {
    std::mutex mutex;
    std::unordered_map<std::type_index, const std::string*> byType;
    // Texts are never freed: delegates keep views of them. A deque keeps their addresses stable.
    std::deque<std::string> texts;
};

NameCache& Cache() {
    static NameCache* cache = new NameCache();  // never destroyed: delegates in static objects outlive it
    return *cache;
}

}  // namespace

std::string DeclaringTypeNameOf(const std::type_info& type) {
    if (const TypeInfo* registered = FindTypeByTypeIndex(std::type_index(type)))
        return registered->FullName();
    std::string name = DemangledName(type.name());
    std::string dotted;
    dotted.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

namespace Detail {

std::string_view CachedDeclaringTypeName(const std::type_info& type) {
    NameCache& cache = Cache();
    {
        std::lock_guard lock(cache.mutex);
        auto found = cache.byType.find(std::type_index(type));
        if (found != cache.byType.end()) return *found->second;
    }
    // Asked outside the lock: building a type's information may itself make delegates.
    std::string name = DeclaringTypeNameOf(type);
    std::lock_guard lock(cache.mutex);
    auto found = cache.byType.find(std::type_index(type));
    if (found != cache.byType.end()) return *found->second;
    const std::string& text = cache.texts.emplace_back(std::move(name));
    cache.byType.emplace(std::type_index(type), &text);
    return text;
}

}  // namespace Detail
}  // namespace System
