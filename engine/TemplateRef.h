// A template named in an asset ("popup": "SettingsPopup"); resolved by name when used.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "engine/AssetNameReference.h"
#include "engine/Template.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

template <class T>
struct TemplateRef {
    RT_STRUCT(TemplateRef);

    TemplateRef() = default;
    explicit TemplateRef(std::string name) : name(std::move(name)) {}

    std::string name;

    bool IsSet() const { return !name.empty(); }
    // Null when no template of that name builds a T.
    const Template<T>* Resolve() const { return Templates::Find<T>(name); }
};

template <class T>
const System::TypeInfo& TemplateRef<T>::RtTypeInfo() {
    // A class argument is named through the handle the registry holds classes by.
    using Argument = std::conditional_t<System::SharedKind<T>, std::shared_ptr<T>, T>;
    return System::DeclareGenericType<TemplateRef<T>, Argument>("Engine.TemplateRef`1", "Engine");
}
template <class T>
void TemplateRef<T>::RtDescribe(System::TypeBuilder<TemplateRef<T>>& type) {
    type.Attribute(AssetNameReference{});
    RT_FIELD(name);
    type.template Constructor<std::string>({"name"});
}

}  // namespace Engine
