// A registered property (getter and optional setter functions of the declaring type): name, type, static
// flag, visibility, annotations, typed and boxed access like FieldInfo.
#pragma once

#include "runtime/MemberInfo.h"
#include "runtime/Object.h"

namespace System {

class PropertyInfo : public MemberInfo {
public:
    struct Accessors {
        Object (*get)(void* declaringInstance) = nullptr;
        void (*set)(void* declaringInstance, Object& value, bool move) = nullptr;
        // Typed forms on storage of the property's type, used when the caller's type matches exactly.
        void (*getInto)(void* declaringInstance, void* out) = nullptr;
        void (*setFrom)(void* declaringInstance, void* in) = nullptr;
    };

    PropertyInfo(std::string name, const TypeInfo& declaringType, const TypeInfo& propertyType, bool isStatic,
                 const Accessors& accessors)
        : MemberInfo(std::move(name), declaringType, isStatic), _type(&propertyType), _accessors(accessors) {}

    const TypeInfo& PropertyType() const { return *_type; }
    bool CanRead() const { return _accessors.get != nullptr; }
    bool CanWrite() const { return _accessors.set != nullptr; }

    // ArgumentException "Property get method not found." / "Property set method not found." when absent.
    Object GetValue(InstanceRef target) const;
    void SetValue(InstanceRef target, const Object& value) const;

    template <class T>
    T Get(InstanceRef target) const {
        void* instance = Instance(target, _accessors.get != nullptr, true);
        if constexpr (std::is_default_constructible_v<T>) {
            if (StaticTypeId<T>() == _type->Ops().storageId) {
                T value{};
                _accessors.getInto(instance, &value);
                return value;
            }
        }
        return _accessors.get(instance).template As<T>();
    }
    template <class T>
    void Set(InstanceRef target, T value) const {
        void* instance = Instance(target, _accessors.set != nullptr, false);
        if (StaticTypeId<T>() == _type->Ops().storageId) {
            _accessors.setFrom(instance, &value);
        } else {
            Object boxed(std::move(value));
            _accessors.set(instance, boxed, true);
        }
    }

private:
    void* Instance(InstanceRef target, bool present, bool getter) const;

    const TypeInfo* _type;
    Accessors _accessors;
};

}  // namespace System
