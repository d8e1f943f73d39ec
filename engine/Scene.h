// A scene as its users see it: a small value naming one scene record of the SceneManager (name, build
// index, loaded). Copies stay valid; a scene that no longer exists reads as not loaded.
#pragma once

#include <string>
#include <vector>

#include "engine/Ref.h"

namespace Engine {

class GameObject;

enum class LoadSceneMode { Single = 0, Additive = 1 };

class Scene {
public:
    Scene() = default;

    const std::string& Name() const;
    // Registration order; -1 for the kept-objects scene and for an invalid scene.
    int BuildIndex() const;
    bool IsLoaded() const;
    bool IsValid() const;
    int Handle() const { return _handle; }
    // The scene's root objects in their sibling order (Transform::SetSiblingIndex on a root moves it);
    // empty for an invalid scene.
    std::vector<Ref<GameObject>> GetRootGameObjects() const;
    int RootCount() const;

    friend bool operator==(const Scene&, const Scene&) = default;

private:
    friend class SceneManager;
    friend class GameObject;
    explicit Scene(int handle) : _handle(handle) {}
    int _handle = -1;
};

}  // namespace Engine
