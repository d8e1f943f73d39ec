// A sprite named in an asset ("icon": "AppIcon_Blocks"): kept as its resource name, resolved by name
// when drawn. An empty name is no sprite.
#pragma once

#include <string>

#include "engine/AssetNameReference.h"
#include "runtime/TypeRegistration.h"

namespace Engine {

struct SpriteRef {
    RT_STRUCT(SpriteRef);

    SpriteRef() = default;
    explicit SpriteRef(std::string name) : name(std::move(name)) {}

    std::string name;

    bool IsSet() const { return !name.empty(); }
    friend bool operator==(const SpriteRef&, const SpriteRef&) = default;
};

}  // namespace Engine
