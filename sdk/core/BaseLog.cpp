#include "sdk/core/BaseLog.h"

#include "engine/Console.h"
#include "runtime/TypeBuilder.h"
#include "sdk/core/CoroutineManager.h"

namespace Zorv::Ostrel::Core::Internal {

RT_DEFINE_TYPE(BaseLog, "Zorv.Ostrel.Core.Internal.BaseLog", "Ostrel.Core") {}

std::string BaseLog::Line(std::string_view tag, std::string_view message) {
    std::string line;
    line.reserve(DOMAIN_NAME.size() + tag.size() + SEPARATOR.size() + message.size());
    line.append(DOMAIN_NAME).append(tag).append(SEPARATOR).append(message);
    return line;
}

// Writes the line at once and then every 0.1 s of real time (also at time scale 0) for as long as the
// routine host runs; each call is a series of its own.
void BaseLog::CriticalError(std::string_view tag, std::string_view message) {
    CoroutineManager::Invoke(RepeatError(this, std::string(tag), std::string(message)));
}

Engine::Routine BaseLog::RepeatError(BaseLog* log, std::string tag, std::string message) {
    Engine::WaitRealSeconds wait(0.1);
    log->ErrorLog(tag, message);
    for (;;) {
        co_await wait;
        log->ErrorLog(tag, message);
    }
}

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
