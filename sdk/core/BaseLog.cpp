#include "sdk/core/BaseLog.h"

#include "engine/Console.h"
#include "runtime/TypeBuilder.h"

namespace Zorv::Ostrel::Core::Internal {

RT_DEFINE_TYPE(BaseLog, "Zorv.Ostrel.Core.Internal.BaseLog", "Ostrel.Core") {}

std::string BaseLog::Line(std::string_view tag, std::string_view message) {
    std::string line;
    line.reserve(DOMAIN_NAME.size() + tag.size() + SEPARATOR.size() + message.size());
    line.append(DOMAIN_NAME).append(tag).append(SEPARATOR).append(message);
    return line;
}

void BaseLog::CriticalError(std::string_view tag, std::string_view message) { ErrorLog(tag, message); }

void BaseLog::Write(Channel channel, std::string_view tag, std::string_view message) {
    const std::string text = MessageWithTime(Line(tag, message));
    switch (channel) {
        case Channel::Info:
            Engine::Console::Info(text);
            break;
        case Channel::Warning:
            Engine::Console::Warning(text);
            break;
        case Channel::Error:
            Engine::Console::Error(text);
            break;
    }
}

}  // namespace Zorv::Ostrel::Core::Internal
