// Annotations attached to a type or member at registration. Attributes are plain C++ values owned by the
// layer that defines them (JsonAlias, Resolve, AdminValue...); the runtime only keeps and finds them.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "runtime/TypeTag.h"

namespace System {

class AttributeSet {
public:
    template <class A>
    void Add(A value) {
        _entries.push_back({StaticTypeId<A>(), std::make_shared<const A>(std::move(value))});
    }

    // The first attribute of type A in registration order, or null.
    template <class A>
    const A* Get() const {
        for (const Entry& entry : _entries) {
            if (entry.typeId == StaticTypeId<A>()) return static_cast<const A*>(entry.value.get());
        }
        return nullptr;
    }

    // Every attribute of type A, in registration order (repeatable attributes).
    template <class A>
    std::vector<const A*> GetAll() const {
        std::vector<const A*> found;
        for (const Entry& entry : _entries) {
            if (entry.typeId == StaticTypeId<A>()) found.push_back(static_cast<const A*>(entry.value.get()));
        }
        return found;
    }

    template <class A>
    bool Has() const {
        return Get<A>() != nullptr;
    }

    bool IsEmpty() const { return _entries.empty(); }

private:
    struct Entry {
        const void* typeId;
        std::shared_ptr<const void> value;
    };
    std::vector<Entry> _entries;
};

}  // namespace System
