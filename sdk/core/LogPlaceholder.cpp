/*
 * Registers the log service with the runtime's type system, picks its start level and appends the
 * time to a line.
 */
#include "sdk/core/LogPlaceholder.h"

#include "runtime/DateTime.h"
#include "runtime/TypeBuilder.h"
#include "sdk/core/Initializer.h"
#include "sdk/core/ServiceFactory.h"

namespace Zorv::Ostrel::Core::Internal {

RT_DEFINE_TYPE(LogPlaceholder, "Zorv.Ostrel.Core.Internal.LogPlaceholder", "Ostrel.Core") {
    // The base and the attribute describe the class as a BaseLog service to the code that looks
    // services up by type.
    type.Base<BaseLog>().Attribute(ServiceFactory::Of<LogPlaceholder>());
}

LogPlaceholder::LogPlaceholder() { SetLevel(Initializer::IsDebug ? LogLevel::Info : LogLevel::Suppress); }

std::string LogPlaceholder::MessageWithTime(const std::string& line) {
    std::string text;
    std::string time = System::DateTime::Now().ToString("HH:mm:ss.fff");
    // Reserves the exact length, so the appends need no second allocation: a line of 14 characters
    // takes 14 + 1 + 12 = 27.
    text.reserve(line.size() + 1 + time.size());
    text.append(line).append("\n").append(time);
    return text;
}

}  // namespace Zorv::Ostrel::Core::Internal
