/*
 * Registers the always-allowing rotation probe under its runtime type name, derived from
 * `BaseAutoRotationDetector` and carrying a `ServiceFactory` attribute made for it.
 */
#include "sdk/core/AutoRotationDetectorPlaceholder.h"

#include "runtime/TypeBuilder.h"
#include "sdk/core/ServiceFactory.h"

namespace Zorv::Ostrel::Core::Internal {

RT_DEFINE_TYPE(AutoRotationDetectorPlaceholder, "Zorv.Ostrel.Core.Internal.AutoRotationDetectorPlaceholder",
               "Ostrel.Core") {
    type.Base<BaseAutoRotationDetector>().Attribute(ServiceFactory::Of<AutoRotationDetectorPlaceholder>());
}

}  // namespace Zorv::Ostrel::Core::Internal
