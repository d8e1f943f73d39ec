// Marks the SDK's serializable maps and sets, which keep their live data in a hash table and a flat
// array copy for assets.
#pragma once

namespace Zorv::Ostrel::Tools {

class ISerializableHashedStorage {
public:
    virtual ~ISerializableHashedStorage() = default;
};

}  // namespace Zorv::Ostrel::Tools
