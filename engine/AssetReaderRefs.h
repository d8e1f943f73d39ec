// The annotation that marks a type read from an asset as a reference given by name. It is declared in
// engine/AssetNameReference.h; this header stands in for it until that header exists.
#pragma once

#if __has_include("engine/AssetNameReference.h")
#include "engine/AssetNameReference.h"
#else
namespace Engine {
struct AssetNameReference {};
}  // namespace Engine
#endif
