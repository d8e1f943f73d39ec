// The attribution module's own names for the mediation that served a paid impression.
#pragma once

#include <string_view>

namespace Sdks::Attribution {

enum class MediationNetwork : int { Max = 0, LevelPlay = 1 };

// "max", "levelplay"; "unknown" for a value outside the enumeration.
std::string_view MediationNetworkName(MediationNetwork network);

}  // namespace Sdks::Attribution
