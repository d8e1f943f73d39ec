/*
 * Registers the rating base as an abstract runtime type, which implementations name as their base.
 */
#include "sdk/device/BaseInAppRating.h"

#include "runtime/TypeBuilder.h"

namespace Zorv::Ostrel::Tools::Internal {

RT_DEFINE_TYPE(BaseInAppRating, "Zorv.Ostrel.Tools.Internal.BaseInAppRating", "Ostrel.Core") {
    type.Abstract();
}

}  // namespace Zorv::Ostrel::Tools::Internal
