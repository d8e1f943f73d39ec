/*
 * Registers TextAssetRef with the runtime's type system, its name serving as field and constructor
 * argument.
 */
#include "engine/TextAssetRef.h"

#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(TextAssetRef, "Engine.TextAssetRef", "Engine") {
    type.Attribute(AssetNameReference{});
    RT_FIELD(name);
    type.Constructor<std::string>({"name"});
}

}  // namespace Engine
