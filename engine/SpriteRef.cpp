/*
 * Registers SpriteRef with the runtime's type system: its attribute, field and constructor.
 */
#include "engine/SpriteRef.h"

#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(SpriteRef, "Engine.SpriteRef", "Engine") {
    type.Attribute(AssetNameReference{});
    RT_FIELD(name);
    type.Constructor<std::string>({"name"});
}

}  // namespace Engine
