#include "sdk/data/Localization.h"

#include "runtime/TypeBuilder.h"

namespace Zorv::Ostrel::Tools {

RT_DEFINE_TYPE(Localization, "Localization", "Ostrel.Core") { RT_FIELD(TextDict); }

}  // namespace Zorv::Ostrel::Tools
