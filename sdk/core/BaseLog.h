// The log service behind the `Log` facade: decides by its level whether a line is written and formats
// it for the engine console.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/routine/Routine.h"
#include "runtime/Text.h"
#include "runtime/TypeRegistration.h"
#include "sdk/core/LogLevel.h"

namespace Zorv::Ostrel::Core::Internal {

// A tag as given by a caller: a null C text reads as empty.
class LogTag {
public:
    LogTag(const char* tag) : _text(tag == nullptr ? std::string_view() : std::string_view(tag)) {}
    LogTag(std::string_view tag) : _text(tag) {}
    LogTag(const std::string& tag) : _text(tag) {}
    std::string_view Text() const { return _text; }

private:
    std::string_view _text;
};

class BaseLog {
    RT_CLASS(BaseLog);

public:
    static constexpr std::string_view DOMAIN_NAME = "OSTREL/";
    static constexpr std::string_view SEPARATOR = ": ";

    virtual ~BaseLog() = default;

    LogLevel Level() const { return _level; }
    void SetLevel(LogLevel level) { _level = level; }
    // True when the level is at least `level`.
    bool CompareLevel(LogLevel level) const { return _level >= level; }

    // The message's text: text as it is (no copy), anything else through ToText (a bool "True", numbers
    // invariant, an exception its ToString(), null as empty).
    template <class T>
    static decltype(auto) MessageText(const T& message) {
        if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
            return std::string_view(message);
        } else {
            return System::ToText(message);
        }
    }

    // Takes the formatted line and returns the text that reaches the console.
    virtual std::string MessageWithTime(const std::string& line) = 0;

    // The overridable forms. C++ has no virtual templates, so the facade turns the message into text
    // first; here each does exactly what its plain twin does.
    virtual void AnySilent(std::string_view tag, std::string_view message) { Any(tag, message); }
    virtual void InfoSilent(std::string_view tag, std::string_view message) { Info(tag, message); }
    virtual void WarningSilent(std::string_view tag, std::string_view message) { Warning(tag, message); }
    virtual void ErrorSilent(std::string_view tag, std::string_view message) { Error(tag, message); }
    // Written whatever the level, at once and then every 0.1 s of real time on the SDK's routine host.
    virtual void CriticalError(std::string_view tag, std::string_view message);

private:
    // By value: the routine outlives the caller's texts.
    static Engine::Routine RepeatError(BaseLog* log, std::string tag, std::string message);

public:
    // Untested writers, one per console channel.
    template <class T>
    void InfoLog(LogTag tag, const T& message) {
        Write(Channel::Info, tag.Text(), MessageText(message));
    }
    template <class T>
    void WarningLog(LogTag tag, const T& message) {
        Write(Channel::Warning, tag.Text(), MessageText(message));
    }
    template <class T>
    void ErrorLog(LogTag tag, const T& message) {
        Write(Channel::Error, tag.Text(), MessageText(message));
    }

    // Level-tested writers; the message becomes text only when the line is written.
    template <class T>
    void Any(LogTag tag, const T& message) {
        InfoLog(tag, message);
    }
    template <class T>
    void Info(LogTag tag, const T& message) {
        if (CompareLevel(LogLevel::Info)) InfoLog(tag, message);
    }
    template <class T>
    void Warning(LogTag tag, const T& message) {
        if (CompareLevel(LogLevel::Warning)) WarningLog(tag, message);
    }
    template <class T>
    void Error(LogTag tag, const T& message) {
        if (CompareLevel(LogLevel::Error)) ErrorLog(tag, message);
    }

protected:
    // "OSTREL/" + tag + ": " + message.
    static std::string Line(std::string_view tag, std::string_view message);

private:
    enum class Channel { Info, Warning, Error };

    void Write(Channel channel, std::string_view tag, std::string_view message);

    LogLevel _level = LogLevel::Suppress;
};

}  // namespace Zorv::Ostrel::Core::Internal
