#include "engine/Resources.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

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

// Data objects being read right now, so an asset that names itself (directly or round about) is refused
// rather than read forever.
std::vector<std::string>& Loading() {
    static std::vector<std::string> loading;
    return loading;
}

DataObject* AsDataObject(const System::Object& record) {
    return static_cast<DataObject*>(record.DataAs(System::TypeOf<DataObject>()));
}

bool IsDataObjectType(const System::TypeInfo& type) {
    return type.Kind() == System::TypeKind::Class && type.IsSubclassOf(System::TypeOf<DataObject>());
}

}  // namespace

System::Object Resources::LoadRecord(std::string_view name, const System::TypeInfo& type) {
    std::string whyNot;
    System::Object record = Find(name, type, &whyNot);
    if (record.IsNull() && !whyNot.empty()) Console::Error(whyNot);
    return record;
}

System::Object Resources::LoadReferenced(std::string_view name, const System::TypeInfo& type,
                                         std::string& whyNot) {
    std::string reason;
    System::Object record = Find(name, type, &reason, /*quiet=*/true);
    if (record.IsNull()) whyNot = reason.empty() ? "cannot be loaded" : reason;
    return record;
}

System::Object Resources::Find(std::string_view name, const System::TypeInfo& type, std::string* whyNot,
                               bool quiet) {
    auto& cache = Cache();
    const std::string key(name);
    if (auto found = cache.find(key); found != cache.end()) {
        if (const DataObject* object = AsDataObject(found->second); object != nullptr && !object->IsAlive()) {
            cache.erase(found);
            return Find(name, type, whyNot, quiet);
        }
        if (found->second.GetType() == &type) return found->second;
        *whyNot = quiet ? "is another type of asset"
                        : "Resource \"" + key + "\" is a " + found->second.GetType()->FullName() +
                              ", not a " + type.FullName();
        return System::Object();
    }
    if (quiet && !ResourcePath::IsValidName(name)) {
        *whyNot = "is not a valid resource name";
        return System::Object();
    }
    const std::optional<std::filesystem::path> path = ResourcePath::PathOf(name);
    if (!path) return System::Object();
    std::error_code error;
    if (!std::filesystem::is_regular_file(*path, error)) {
        *whyNot = quiet ? "is not found" : "Resource \"" + key + "\" not found at " + path->string();
        return System::Object();
    }
    if (!IsDataObjectType(type)) {
        System::Object record = AssetReader::ReadFile(*path, type);
        if (!record.IsNull()) cache.emplace(key, record);
        return record;
    }
    auto& loading = Loading();
    if (std::find(loading.begin(), loading.end(), key) != loading.end()) {
        *whyNot = quiet ? "refers back to an asset still being read"
                        : "Resource \"" + key + "\" refers back to itself";
        return System::Object();
    }
    loading.push_back(key);
    System::Object record;
    try {
        record = AssetReader::ReadDataAssetFile(*path, type, name);
    } catch (...) {
        loading.pop_back();
        throw;
    }
    loading.pop_back();
    if (DataObject* object = AsDataObject(record)) object->SetName(key);
    if (!record.IsNull()) cache.insert_or_assign(key, record);
    return record;
}

void Resources::Keep(std::string_view name, System::Object record) {
    Cache().insert_or_assign(std::string(name), std::move(record));
}

void Resources::Unload(std::string_view name) { Cache().erase(std::string(name)); }

void Resources::UnloadAll() { Cache().clear(); }

}  // namespace Engine
