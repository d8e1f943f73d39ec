#include "sdk/core/LogPlaceholder.h"

#include "engine/Application.h"
#include "runtime/DateTime.h"

namespace Zorv::Ostrel::Core::Internal {

LogPlaceholder::LogPlaceholder() {
    SetLevel(Engine::Application::IsDebugBuild() ? LogLevel::Info : LogLevel::Suppress);
}

std::string LogPlaceholder::MessageWithTime(const std::string& line) {
    return line + "\n" + System::DateTime::Now().ToString("HH:mm:ss.fff");
}

}  // namespace Zorv::Ostrel::Core::Internal
