// A text asset named in an asset ("_levelData": "levels/en"): kept as its resource name and read through
// Resources::LoadText when used, so a large text is not held in memory by every record that names it.
// An empty name is no text.
#pragma once

#include <string>

#include "engine/AssetNameReference.h"
#include "runtime/TypeRegistration.h"

namespace Engine {

struct TextAssetRef {
    RT_STRUCT(TextAssetRef);

    TextAssetRef() = default;
    explicit TextAssetRef(std::string name) : name(std::move(name)) {}

    std::string name;

    bool IsSet() const { return !name.empty(); }
    friend bool operator==(const TextAssetRef&, const TextAssetRef&) = default;
};

}  // namespace Engine
