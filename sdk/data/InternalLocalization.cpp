#include "sdk/data/InternalLocalization.h"

#include "runtime/TypeBuilder.h"

namespace Zorv::Ostrel::Tools::Internal {

RT_DEFINE_TYPE(InternalLocalization, "Zorv.Ostrel.Tools.Internal.InternalLocalization", "Ostrel.Core") {
    RT_FIELD(TextDict);
}

}  // namespace Zorv::Ostrel::Tools::Internal
