// The root of the SDK's serializable sets: an ordinary ordered set at run time that stores itself in an
// asset as one array, "m_keys".
#pragma once

namespace Zorv::Ostrel::Tools {

class SerializableHashSetBase {
public:
    virtual ~SerializableHashSetBase() = default;
};

}  // namespace Zorv::Ostrel::Tools
