// A registered field: name, type, static flag, visibility, annotations, and access by typed Get<T>/Set<T>
// or boxed GetValue/SetValue on any instance of the declaring type or a type derived from it.
#pragma once

#include "runtime/MemberInfo.h"
#include "runtime/Object.h"

namespace System {

class FieldInfo : public MemberInfo {
public:
    using AddressFunction = void* (*)(void* declaringInstance);

    FieldInfo(std::string name, const TypeInfo& declaringType, const TypeInfo& fieldType, bool isStatic,
              AddressFunction address)
        : MemberInfo(std::move(name), declaringType, isStatic), _fieldType(&fieldType), _address(address) {}

    const TypeInfo& FieldType() const { return *_fieldType; }

    Object GetValue(InstanceRef target) const { return _fieldType->Box(Address(target)); }
    // Null stores zero (a null reference for classes); a value of another type throws InvalidCastException.
    void SetValue(InstanceRef target, const Object& value) const {
        _fieldType->Unbox(value, Address(target));
    }
    void SetValue(InstanceRef target, Object&& value) const {
        _fieldType->Unbox(std::move(value), Address(target));
    }

    // T is the field's C++ type (std::shared_ptr<C> for a class); a base class pointer or an enum's
    // underlying integer also works. Anything else throws InvalidCastException.
    template <class T>
    T Get(InstanceRef target) const {
        const void* storage = Address(target);
        if constexpr (std::is_copy_constructible_v<T>) {
            if (StaticTypeId<T>() == _fieldType->Ops().storageId) return *static_cast<const T*>(storage);
        }
        return _fieldType->Box(storage).template As<T>();
    }
    template <class T>
    void Set(InstanceRef target, T value) const {
        void* storage = Address(target);
        if (StaticTypeId<T>() == _fieldType->Ops().storageId) {
            *static_cast<T*>(storage) = std::move(value);
        } else {
            _fieldType->Unbox(Object(std::move(value)), storage);
        }
    }

    // Address of the field's storage in the target (static fields ignore it). Throws NullReferenceException
    // for a missing target and ArgumentException for an instance of an unrelated type.
    void* Address(InstanceRef target) const;
    // Unchecked: `declaringInstance` must point at an object of exactly the declaring type.
    void* AddressIn(void* declaringInstance) const { return _address(declaringInstance); }

private:
    const TypeInfo* _fieldType;
    AddressFunction _address;
};

}  // namespace System
