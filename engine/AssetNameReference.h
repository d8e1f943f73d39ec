// Marks a registered type that an asset names by text: the asset reader builds it from the JSON string
// through its one-string constructor.
#pragma once

namespace Engine {

struct AssetNameReference {};

}  // namespace Engine
