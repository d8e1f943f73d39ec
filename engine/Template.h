// What a designer would have laid out: a named builder that fills the root object it is handed
// (children, components, their fields) and returns the root component (or the root GameObject).
// Instantiate runs it with the lifecycle held back, so Awake sees every field the builder set.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/World.h"
#include "runtime/Exception.h"

namespace Engine {

template <class T>
class Template {
public:
    using Builder = std::function<Ref<T>(GameObject& root)>;

    Template() = default;
    Template(std::string name, Builder builder) : _name(std::move(name)), _builder(std::move(builder)) {}

    const std::string& Name() const { return _name; }
    bool IsEmpty() const { return !_builder; }
    Ref<T> Build(GameObject& root) const { return _builder(root); }

private:
    std::string _name;
    Builder _builder;
};

// Templates by name, for lookups from code and assets.
class Templates {
public:
    Templates() = delete;

    // A name registered again is replaced.
    template <class T>
    static void Register(Template<T> value) {
        std::string name = value.Name();
        Table().insert_or_assign(name, Entry{typeid(T), std::make_shared<Template<T>>(std::move(value))});
    }
    // Null when no template of that name builds a T.
    template <class T>
    static const Template<T>* Find(std::string_view name) {
        auto found = Table().find(std::string(name));
        if (found == Table().end() || found->second.type != typeid(T)) return nullptr;
        return static_cast<const Template<T>*>(found->second.value.get());
    }
    static void Unregister(std::string_view name) { Table().erase(std::string(name)); }

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<const void> value;
    };
    static std::unordered_map<std::string, Entry>& Table() {
        static std::unordered_map<std::string, Entry> table;
        return table;
    }
};

// Builds the template under `parent` (a root of the active scene when null), then wakes the new tree,
// parents first. An empty template: ArgumentException and nothing is created. A builder that throws
// leaves nothing behind and the exception propagates.
template <class T>
Ref<T> Instantiate(const Template<T>& source, Transform* parent = nullptr) {
    if (source.IsEmpty()) {
        throw System::ArgumentException("The template '" + source.Name() + "' is empty.", "template");
    }
    World::Hold();
    Ref<GameObject> root;
    Ref<T> result;
    try {
        root = GameObject::Create(source.Name(), parent);
        result = source.Build(*root);
    } catch (...) {
        World::Release({});
        Object::DestroyImmediate(root);
        throw;
    }
    World::Release({root.Get()});
    return result;
}
template <class T>
Ref<T> Instantiate(const Template<T>& source, const Ref<Transform>& parent) {
    return Instantiate(source, parent.Get());
}

}  // namespace Engine
