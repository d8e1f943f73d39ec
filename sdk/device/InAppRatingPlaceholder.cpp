/*
 * Registers the fallback rating implementation and turns its requests into a log line. The
 * parameter is unnamed because the callback is dropped.
 */
#include "sdk/device/InAppRatingPlaceholder.h"

#include "runtime/TypeBuilder.h"
#include "sdk/core/Log.h"
#include "sdk/core/ServiceFactory.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::Tools::Internal {

RT_DEFINE_TYPE(InAppRatingPlaceholder, "Zorv.Ostrel.Tools.Internal.InAppRatingPlaceholder", "Ostrel.Core") {
    // The factory attribute is what lets the service locator make this type.
    type.Base<BaseInAppRating>().Attribute(Core::Internal::ServiceFactory::Of<InAppRatingPlaceholder>());
}

void InAppRatingPlaceholder::Request(System::Action<bool>) {
    Core::Log::Info(Core::Internal::Tag::RATING, "Requested to show in-app rating.");
}

}  // namespace Zorv::Ostrel::Tools::Internal
