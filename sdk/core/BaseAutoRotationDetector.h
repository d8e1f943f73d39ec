// The platform's answer to whether the device lets the screen follow its rotation; the orientation
// manager reads it to respect the user's rotation lock.
#pragma once

#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Core::Internal {

class BaseAutoRotationDetector {
    RT_CLASS(BaseAutoRotationDetector);

public:
    virtual ~BaseAutoRotationDetector() = default;
    virtual bool AutoRotationEnabled() const = 0;
};

}  // namespace Zorv::Ostrel::Core::Internal
