/*
 * Registers the fallback notification implementation under its base type, with the factory
 * attribute through which the service locator can make it.
 */
#include "sdk/device/NotificationManagerPlaceholder.h"

#include "runtime/TypeBuilder.h"
#include "sdk/core/ServiceFactory.h"

namespace Zorv::Ostrel::Tools::Internal {

RT_DEFINE_TYPE(NotificationManagerPlaceholder, "Zorv.Ostrel.Tools.Internal.NotificationManagerPlaceholder",
               "Ostrel.Core") {
    type.Base<BaseNotificationManager>().Attribute(
        Core::Internal::ServiceFactory::Of<NotificationManagerPlaceholder>());
}

}  // namespace Zorv::Ostrel::Tools::Internal
