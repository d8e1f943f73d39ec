#include "engine/Scene.h"

#include "engine/SceneManager.h"

namespace Engine {

namespace {
const std::string kNoName;
}

const std::string& Scene::Name() const {
    const auto* record = SceneManager::Find(_handle);
    return record ? record->name : kNoName;
}

int Scene::BuildIndex() const {
    const auto* record = SceneManager::Find(_handle);
    return record ? record->buildIndex : -1;
}

bool Scene::IsLoaded() const {
    const auto* record = SceneManager::Find(_handle);
    return record != nullptr && record->loaded;
}

bool Scene::IsValid() const { return SceneManager::Find(_handle) != nullptr; }

}  // namespace Engine
