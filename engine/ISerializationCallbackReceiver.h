// What an asset record implements to keep data the asset format cannot hold (maps, sets) in a flat form
// of its own: the engine calls OnBeforeSerialize before it writes the record and OnAfterDeserialize after
// it has filled one.
#pragma once

namespace Engine {

class ISerializationCallbackReceiver {
public:
    virtual ~ISerializationCallbackReceiver() = default;
    virtual void OnBeforeSerialize() = 0;
    virtual void OnAfterDeserialize() = 0;
};

}  // namespace Engine
