// The SDK's logging facade: every subsystem writes its diagnostic lines through these static calls,
// under a short area tag ("DATA", "ADS", ...).
#pragma once

#include "sdk/core/BaseLog.h"

namespace Zorv::Ostrel::Core {

class Log {
public:
    Log() = delete;

    // The log service, created on first use and kept for the run.
    static Internal::BaseLog& Instance();
    static LogLevel Level() { return Instance().Level(); }
    // True when the service's level is at least `level`.
    static bool CompareLevel(LogLevel level) { return Instance().Level() >= level; }
    static void SetLogRate(LogLevel level) { Instance().SetLevel(level); }

    template <class T>
    static void Error(Internal::LogTag tag, const T& message) {
        Instance().Error(tag, message);
    }
};

}  // namespace Zorv::Ostrel::Core
