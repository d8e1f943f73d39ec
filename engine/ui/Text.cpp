/*
 * Registers the Text widget's runtime type with Behaviour as base.
 */
#include "engine/ui/Text.h"

#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(Text, "Engine.Text", "Engine") { type.Base<Behaviour>(); }

}  // namespace Engine
