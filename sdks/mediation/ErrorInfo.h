// Why a load or a show failed, as the mediation stand-in reports it: a code, a message and, for loads,
// what the waterfall tried.
#pragma once

#include <string>

namespace Sdks::Mediation {

struct ErrorInfo {
    // The codes the stand-in uses.
    static constexpr int NO_FILL = 204;
    static constexpr int NOT_INITIALIZED = -5000;
    static constexpr int INVALID_AD_UNIT = -5001;
    static constexpr int NOTHING_READY = -5002;
    static constexpr int UNSPECIFIED = -1;

    int code = UNSPECIFIED;
    std::string message;
    std::string adLoadFailureInfo;
};

}  // namespace Sdks::Mediation
