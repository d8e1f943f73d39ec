/*
 * Turns a caught listener failure into one text line on the error channel, for the raising
 * templates in the header.
 */
#include "sdk/core/ListenerControlExtensions.h"

namespace Zorv::Ostrel::Tools::Internal {

void ListenerControlExtensions::LogBroken(std::string_view methodName, std::exception_ptr error) {
    // Tested first, so that no exception text is built when errors are suppressed.
    if (!Core::Log::CompareLevel(Core::LogLevel::Error)) return;
    std::string message(methodName);
    message += " method is broken: ";
    message += System::ExceptionText(error);
    Core::Log::Error("DATA", message);
}

}  // namespace Zorv::Ostrel::Tools::Internal
