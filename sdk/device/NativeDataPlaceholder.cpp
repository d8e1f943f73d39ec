/*
 * Registers the fallback device-data type with a factory attribute for the service locator; its
 * answers are all inherited.
 */
#include "sdk/device/NativeDataPlaceholder.h"

#include "runtime/TypeBuilder.h"
#include "sdk/core/ServiceFactory.h"

namespace Zorv::Ostrel::Tools::Internal {

RT_DEFINE_TYPE(NativeDataPlaceholder, "Zorv.Ostrel.Tools.Internal.NativeDataPlaceholder", "Ostrel.Core") {
    type.Base<BaseNativeData>().Attribute(Core::Internal::ServiceFactory::Of<NativeDataPlaceholder>());
}

}  // namespace Zorv::Ostrel::Tools::Internal
