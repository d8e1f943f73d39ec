/*
 * Registers the abstract rotation probe's runtime type, which the platform probes name as their
 * base.
 */
#include "sdk/core/BaseAutoRotationDetector.h"

#include "runtime/TypeBuilder.h"

namespace Zorv::Ostrel::Core::Internal {

RT_DEFINE_TYPE(BaseAutoRotationDetector, "Zorv.Ostrel.Core.Internal.BaseAutoRotationDetector",
               "Ostrel.Core") {}

}  // namespace Zorv::Ostrel::Core::Internal
