/*
 * Registers DataObject with the runtime type system as abstract.
 */
#include "engine/DataObject.h"

#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(DataObject, "Engine.DataObject", "Engine") { type.Abstract(); }

}  // namespace Engine
