/*
 * Registers the fallback consent type with the runtime's type system, as an entry for
 * ServiceFactory, and answers the advertising-id request from inside the call, with no waiting.
 */
#include "sdk/privacy/NativeConsentPlaceholder.h"

#include "runtime/TypeBuilder.h"
#include "sdk/core/ServiceFactory.h"

namespace Zorv::Ostrel::Privacy::Internal {

RT_DEFINE_TYPE(NativeConsentPlaceholder, "Zorv.Ostrel.Privacy.Internal.NativeConsentPlaceholder",
               "Ostrel.Core") {
    type.Base<BaseNativeConsent>().Attribute(Core::Internal::ServiceFactory::Of<NativeConsentPlaceholder>());
}

void NativeConsentPlaceholder::GetAdIdAsync(AdIdCallback callback) { callback("default", true, ""); }

}  // namespace Zorv::Ostrel::Privacy::Internal
