/*
 * Each question about a scene is answered by looking its handle up in the SceneManager's records
 * at the time of the call, so copies of a Scene agree and an unknown handle gets a neutral answer.
 */
#include "engine/Scene.h"

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/World.h"

namespace Engine {

namespace {
// Name() returns a reference, so its fallback must be an object that outlives the call.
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

std::vector<Ref<GameObject>> Scene::GetRootGameObjects() const {
    if (!IsValid()) return {};
    return World::RootsOfScene(_handle);
}

int Scene::RootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

}  // namespace Engine
