#include "engine/Object.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {
int g_nextInstanceId = 1;
}

namespace Detail {
void ThrowNullRef() {
    throw System::NullReferenceException("The object has been destroyed or was never set.");
}
}  // namespace Detail

Object::Object(std::string name)
    : _name(std::move(name)), _instanceId(g_nextInstanceId++), _life(std::make_shared<Detail::ObjectLife>()) {
    Registry().push_back(this);
}

Object::~Object() {
    _life->alive = false;
    auto& registry = Registry();
    // Objects die mostly in creation order, so the search from the front is short.
    auto found = std::find(registry.begin(), registry.end(), this);
    if (found != registry.end()) *found = nullptr;
    if (registry.size() > 64 && std::count(registry.begin(), registry.end(), nullptr) * 2 >
                                    static_cast<std::ptrdiff_t>(registry.size())) {
        CompactRegistry();
    }
}

std::vector<Object*>& Object::Registry() {
    // Never freed: objects held by other statics may die after any registry would.
    static auto* registry = new std::vector<Object*>();
    return *registry;
}

void Object::CompactRegistry() {
    auto& registry = Registry();
    registry.erase(std::remove(registry.begin(), registry.end(), nullptr), registry.end());
}

void Object::Destroy(Object* object) {
    if (object == nullptr || !object->IsAlive()) return;
    World::QueueDestroy(*object);
}

void Object::DestroyImmediate(Object* object) {
    if (object == nullptr || !object->IsAlive()) return;
    World::DestroyNow(*object);
}

void Object::KeepAcrossSceneLoads(Object* object) {
    if (object == nullptr || !object->IsAlive()) return;
    GameObject* gameObject = dynamic_cast<GameObject*>(object);
    if (gameObject == nullptr) {
        if (auto* component = dynamic_cast<Component*>(object)) gameObject = &component->GetGameObject();
    }
    if (gameObject == nullptr) return;  // assets live outside scenes anyway
    if (gameObject->GetTransform().Parent() != nullptr) {
        Console::Warning("KeepAcrossSceneLoads only works for root game objects; '" + gameObject->Name() +
                         "' has a parent and stays in its scene.");
        return;
    }
    if (gameObject->_sceneHandle == SceneManager::KeptHandle()) return;
    gameObject->_sceneHandle = SceneManager::KeptHandle();
    World::PlaceLastAmongRoots(*gameObject);
}

}  // namespace Engine
