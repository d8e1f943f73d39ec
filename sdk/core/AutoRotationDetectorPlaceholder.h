// The rotation probe of platforms without a rotation setting: rotation is always allowed.
#pragma once

#include "runtime/TypeRegistration.h"
#include "sdk/core/BaseAutoRotationDetector.h"

namespace Zorv::Ostrel::Core::Internal {

class AutoRotationDetectorPlaceholder final : public BaseAutoRotationDetector {
    RT_CLASS(AutoRotationDetectorPlaceholder);

public:
    bool AutoRotationEnabled() const override { return true; }
};

}  // namespace Zorv::Ostrel::Core::Internal
