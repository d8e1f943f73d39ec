#include "sdk/core/BaseLog.h"

#include "engine/Console.h"

namespace Zorv::Ostrel::Core::Internal {

std::string BaseLog::Line(std::string_view tag, std::string_view message) {
    std::string line;
    line.reserve(DOMAIN_NAME.size() + tag.size() + SEPARATOR.size() + message.size());
    line.append(DOMAIN_NAME).append(tag).append(SEPARATOR).append(message);
    return line;
}

void BaseLog::WriteError(std::string_view tag, std::string_view message) {
    Engine::Console::Error(MessageWithTime(Line(tag, message)));
}

}  // namespace Zorv::Ostrel::Core::Internal
