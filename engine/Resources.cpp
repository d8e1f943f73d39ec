#include "engine/Resources.h"

#include <unordered_map>

#include "engine/AssetReader.h"
#include "engine/Console.h"
#include "engine/DataObject.h"
#include "engine/ResourcePath.h"
#include "runtime/TypeInfo.h"
#include "runtime/TypeOf.h"

namespace Engine {
namespace {

std::unordered_map<std::string, System::Object>& Cache() {
    static std::unordered_map<std::string, System::Object> cache;
    return cache;
}

DataObject* AsDataObject(const System::Object& record) {
    return static_cast<DataObject*>(record.DataAs(System::TypeOf<DataObject>()));
}

}  // namespace

System::Object Resources::LoadRecord(std::string_view name, const System::TypeInfo& type) {
    auto& cache = Cache();
    if (auto found = cache.find(std::string(name)); found != cache.end()) {
        if (const DataObject* object = AsDataObject(found->second); object != nullptr && !object->IsAlive()) {
            cache.erase(found);
            return LoadRecord(name, type);
        }
        if (found->second.GetType() == &type) return found->second;
        Console::Error("Resource \"" + std::string(name) + "\" is a " + found->second.GetType()->FullName() +
                       ", not a " + type.FullName());
        return System::Object();
    }
    const std::optional<std::filesystem::path> path = ResourcePath::PathOf(name);
    if (!path) return System::Object();
    std::error_code error;
    if (!std::filesystem::is_regular_file(*path, error)) {
        Console::Error("Resource \"" + std::string(name) + "\" not found at " + path->string());
        return System::Object();
    }
    System::Object record = AssetReader::ReadFile(*path, type);
    if (!record.IsNull()) {
        if (DataObject* object = AsDataObject(record)) object->SetName(std::string(name));
        cache.emplace(std::string(name), record);
    }
    return record;
}

void Resources::Keep(std::string_view name, System::Object record) {
    Cache().insert_or_assign(std::string(name), std::move(record));
}

void Resources::Unload(std::string_view name) { Cache().erase(std::string(name)); }

void Resources::UnloadAll() { Cache().clear(); }

}  // namespace Engine
