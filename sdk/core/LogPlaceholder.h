// The log service of every platform: Info in debug builds, Suppress otherwise, each line followed by
// the local time on a line of its own.
#pragma once

#include "runtime/TypeRegistration.h"
#include "sdk/core/BaseLog.h"

namespace Zorv::Ostrel::Core::Internal {

class LogPlaceholder : public BaseLog {
    RT_CLASS(LogPlaceholder);

public:
    // Reads the start-up's debug flag (Initializer::IsDebug) once, here.
    LogPlaceholder();

    // The line, "\n" and the local time as "HH:mm:ss.fff".
    std::string MessageWithTime(const std::string& line) override;
};

}  // namespace Zorv::Ostrel::Core::Internal
