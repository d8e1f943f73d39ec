/*
 * Stands in for a native view by logging each request. It keeps no state, so two Create calls in a
 * row give two lines, which the blocked area tests rely on.
 */
#include "sdk/ads/BottomAreaBlockerPlaceholder.h"

#include <string>

#include "runtime/TypeBuilder.h"
#include "sdk/core/Log.h"
#include "sdk/core/ServiceFactory.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::Tools::Internal {

RT_DEFINE_TYPE(BottomAreaBlockerPlaceholder, "Zorv.Ostrel.Tools.Internal.BottomAreaBlockerPlaceholder",
               "Ostrel.Core") {
    // The factory attribute is what lets the service locator find and make this class.
    type.Base<BaseBottomAreaBlocker>().Attribute(
        Core::Internal::ServiceFactory::Of<BottomAreaBlockerPlaceholder>());
}

void BottomAreaBlockerPlaceholder::Create(int height) {
    Core::Log::Info(Core::Internal::Tag::ADS,
                    "Bottom area blocker created: " + std::to_string(height) + " px");
}

void BottomAreaBlockerPlaceholder::Destroy() {
    Core::Log::Info(Core::Internal::Tag::ADS, "Bottom area blocker destroyed");
}

}  // namespace Zorv::Ostrel::Tools::Internal
