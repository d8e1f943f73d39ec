/*
 * Keeps the registered scenes and the records of activated ones in two vectors and moves the
 * active scene from one record to the next. LoadScene only checks and stores a build index;
 * PerformPendingLoad later destroys the old roots, appends a new record and lets BuildActive fill
 * it. The first scene goes through ActivateUnloaded and then BuildActive instead. Records are only
 * appended until Reset clears them, so a handle is an index that stays tied to its scene.
 */
#include "engine/SceneManager.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "runtime/Exception.h"

namespace Engine {

int SceneManager::RegisterScene(std::string name, std::function<void()> builder) {
    if (IndexOf(name) >= 0)
        throw System::ArgumentException("A scene named '" + name + "' is already registered.", "name");
    _registrations.push_back(Registration{std::move(name), std::move(builder)});
    return static_cast<int>(_registrations.size()) - 1;
}

int SceneManager::SceneCountInBuildSettings() { return static_cast<int>(_registrations.size()); }

int SceneManager::IndexOf(std::string_view name) {
    for (std::size_t i = 0; i < _registrations.size(); ++i) {
        if (_registrations[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// The pointer leads into a vector, so it may dangle once NewRecord has run; read what is needed
// before then.
const SceneManager::Record* SceneManager::Find(int handle) {
    if (handle < 0 || handle >= static_cast<int>(_records.size())) return nullptr;
    return &_records[static_cast<std::size_t>(handle)];
}

int SceneManager::NewRecord(std::string name, int buildIndex, bool loaded) {
    _records.push_back(Record{std::move(name), buildIndex, loaded});
    return static_cast<int>(_records.size()) - 1;
}

// The record is made on first use, so the handle depends on when that happens: 0 if asked for
// before any activation, 1 after one.
int SceneManager::KeptHandle() {
    if (_keptHandle < 0) _keptHandle = NewRecord(std::string(kKeptSceneName), -1, true);
    return _keptHandle;
}

Scene SceneManager::GetActiveScene() { return Scene(_activeHandle); }

Scene SceneManager::KeptScene() { return Scene(KeptHandle()); }

void SceneManager::LoadScene(std::string_view name) {
    const int index = IndexOf(name);
    if (index < 0) {
        throw System::ArgumentException(
            "Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered.",
            "name");
    }
    _pendingLoad = index;
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
        throw System::ArgumentException("Scene with build index " + std::to_string(buildIndex) +
                                            " couldn't be loaded because it has not been registered.",
                                        "buildIndex");
    }
    _pendingLoad = buildIndex;
}

void SceneManager::ActivateUnloaded(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
        throw System::ArgumentException("No scene has build index " + std::to_string(buildIndex) + ".",
                                        "buildIndex");
    }
    _activeHandle = NewRecord(_registrations[static_cast<std::size_t>(buildIndex)].name, buildIndex, false);
    // Objects made before any scene was active belong to the first one.
    for (const auto& object : World::_objects) {
        if (object->_sceneHandle < 0) object->_sceneHandle = _activeHandle;
    }
}

void SceneManager::BuildActive() {
    const Record* record = Find(_activeHandle);
    if (record == nullptr || record->buildIndex < 0) return;
    const int handle = _activeHandle;
    // Copied: a builder may register further scenes.
    std::function<void()> builder = _registrations[static_cast<std::size_t>(record->buildIndex)].builder;
    World::Hold();
    if (builder) World::SafeCall(builder);
    // The roots are gathered only now because the builder has just made them; objects that
    // ActivateUnloaded adopted earlier are roots of this scene too.
    std::vector<GameObject*> roots;
    for (const Ref<GameObject>& root : World::RootsOfScene(handle)) roots.push_back(root.Get());
    World::Release(roots);
    // Indexed afresh rather than through `record`, since the builder may have added a record and
    // moved the vector. Set before the listeners run, so they find the scene loaded.
    _records[static_cast<std::size_t>(handle)].loaded = true;
    const Scene scene(handle);
    for (const auto& listener : SceneLoaded._chain.GetSnapshot()) {
        World::SafeCall([&] { listener(scene, LoadSceneMode::Single); });
    }
}

void SceneManager::PerformPendingLoad() {
    if (!_pendingLoad) return;
    const int buildIndex = *_pendingLoad;
    // Cleared before listeners and the builder run, so a load they request stays pending for the
    // next call instead of being wiped.
    _pendingLoad.reset();
    const int oldHandle = _activeHandle;
    if (oldHandle >= 0) {
        std::vector<GameObject*> roots;
        for (const Ref<GameObject>& root : World::RootsOfScene(oldHandle)) roots.push_back(root.Get());
        if (!roots.empty()) World::DestroyTrees(roots);
        // The record itself stays: the old scene keeps its name and IsValid() remains true, while
        // IsLoaded() turns false.
        _records[static_cast<std::size_t>(oldHandle)].loaded = false;
        const Scene old(oldHandle);
        for (const auto& listener : SceneUnloaded._chain.GetSnapshot()) {
            World::SafeCall([&] { listener(old); });
        }
    }
    // Until here GetActiveScene() still gives the old scene, also to SceneUnloaded listeners.
    // Loading the same build index again makes another record with a new handle.
    _activeHandle = NewRecord(_registrations[static_cast<std::size_t>(buildIndex)].name, buildIndex, false);
    BuildActive();
}

void SceneManager::Reset() {
    _registrations.clear();
    _records.clear();
    _activeHandle = -1;
    _keptHandle = -1;
    _pendingLoad.reset();
    SceneLoaded._chain = {};
    SceneUnloaded._chain = {};
}

}  // namespace Engine
