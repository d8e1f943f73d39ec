/*
 * Registers the blocker class with the runtime's type system, marked abstract like the C++ class.
 */
#include "sdk/ads/BaseBottomAreaBlocker.h"

#include "runtime/TypeBuilder.h"

namespace Zorv::Ostrel::Tools::Internal {

RT_DEFINE_TYPE(BaseBottomAreaBlocker, "Zorv.Ostrel.Tools.Internal.BaseBottomAreaBlocker", "Ostrel.Core") {
    type.Abstract();
}

}  // namespace Zorv::Ostrel::Tools::Internal
