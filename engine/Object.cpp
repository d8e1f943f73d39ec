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
// Cleared registry entries not yet compacted away.
std::size_t g_registryHoles = 0;
}  // namespace

namespace Detail {
void ThrowNullRef() {
    throw System::NullReferenceException("The object has been destroyed or was never set.");
}
}  // namespace Detail

Object::Object(std::string name)
    : _name(std::move(name)), _instanceId(g_nextInstanceId++), _life(std::make_shared<Detail::ObjectLife>()) {
    auto& registry = Registry();
    _registrySlot = registry.size();
    registry.push_back(this);
}

Object::~Object() {
    _life->alive = false;
    auto& registry = Registry();
    // Constant time per death: the end of a frame frees thousands at once (every UI object's replaced
    // Transform among them), and a search or count over the registry per death made that quadratic.
    if (_registrySlot < registry.size() && registry[_registrySlot] == this) {
        registry[_registrySlot] = nullptr;
        ++g_registryHoles;
    }
    if (registry.size() > 64 && g_registryHoles * 2 > registry.size()) CompactRegistry();
}

std::vector<Object*>& Object::Registry() {
    // Never freed: objects held by other statics may die after any registry would.
    static auto* registry = new std::vector<Object*>();
    return *registry;
}

void Object::CompactRegistry() {
    auto& registry = Registry();
    registry.erase(std::remove(registry.begin(), registry.end(), nullptr), registry.end());
    for (std::size_t slot = 0; slot < registry.size(); ++slot) registry[slot]->_registrySlot = slot;
    g_registryHoles = 0;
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
