// The base of everything the engine owns (game objects, components, loaded assets): a name, an instance
// id and a lifetime that handles (Ref) can observe. Destroy defers to the end of the frame.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

template <class T>
class Ref;
class World;

namespace Detail {
// Shared between an object and every Ref to it; outlives the object so a Ref never dangles.
struct ObjectLife {
    bool alive = true;
};
}  // namespace Detail

class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int GetInstanceID() const { return _instanceId; }
    // False once destroyed (a component also once its game object is destroyed).
    bool IsAlive() const { return _life->alive; }

    // At the end of the current frame (the first frame when called during the load stages). A game object
    // takes its subtree and components; null or already destroyed objects are ignored.
    static void Destroy(Object* object);
    template <class T>
    static void Destroy(const Ref<T>& object) {
        Destroy(static_cast<Object*>(object.Get()));
    }
    // At once, with the same hooks as Destroy.
    static void DestroyImmediate(Object* object);
    template <class T>
    static void DestroyImmediate(const Ref<T>& object) {
        DestroyImmediate(static_cast<Object*>(object.Get()));
    }
    // Moves a root game object (or a component's root object) to the kept-objects scene; a child is left
    // where it is, with a console warning.
    static void KeepAcrossSceneLoads(Object* object);
    template <class T>
    static void KeepAcrossSceneLoads(const Ref<T>& object) {
        KeepAcrossSceneLoads(static_cast<Object*>(object.Get()));
    }

    // The first live object of type T, by creation; components only on objects active in the hierarchy.
    template <class T>
    static Ref<T> FindObject();

protected:
    explicit Object(std::string name = {});

private:
    template <class T>
    friend class Ref;
    friend class World;
    friend class GameObject;

    // For FindObject: live objects in creation order (destroyed entries removed lazily).
    static std::vector<Object*>& Registry();
    static void CompactRegistry();
    virtual bool IsFindable() const { return true; }

    std::string _name;
    int _instanceId;
    std::shared_ptr<Detail::ObjectLife> _life;
    // Where the object sits in the registry, so a death clears its entry without a search.
    std::size_t _registrySlot = 0;
};

}  // namespace Engine
