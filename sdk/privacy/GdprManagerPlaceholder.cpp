/*
 * Registers the type with its base and service attribute, through which the locator can supply it,
 * and answers every location, even DE, with false.
 */
#include "sdk/privacy/GdprManagerPlaceholder.h"

#include "runtime/TypeBuilder.h"
#include "sdk/core/ServiceFactory.h"

namespace Zorv::Ostrel::Privacy::Internal {

RT_DEFINE_TYPE(GdprManagerPlaceholder, "Zorv.Ostrel.Privacy.Internal.GdprManagerPlaceholder", "Ostrel.Core") {
    type.Base<BaseGdprManager>().Attribute(Core::Internal::ServiceFactory::Of<GdprManagerPlaceholder>());
}

bool GdprManagerPlaceholder::IsGDPRApplicable(const Tools::LocationData&) { return false; }

}  // namespace Zorv::Ostrel::Privacy::Internal
