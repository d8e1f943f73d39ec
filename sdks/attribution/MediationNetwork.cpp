/*
 * Gives each mediation the fixed lower-case name that ad-revenue lines store, with a fallback for
 * other values.
 */
#include "sdks/attribution/MediationNetwork.h"

namespace Sdks::Attribution {

std::string_view MediationNetworkName(MediationNetwork network) {
    switch (network) {
        case MediationNetwork::Max:
            return "max";
        case MediationNetwork::LevelPlay:
            return "levelplay";
    }
    return "unknown";
}

}  // namespace Sdks::Attribution
