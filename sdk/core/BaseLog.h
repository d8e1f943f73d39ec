// The log service behind the `Log` facade: decides by its level whether a line is written and formats
// it for the engine console.
#pragma once

#include <string>
#include <string_view>

#include "runtime/Text.h"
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
public:
    static constexpr std::string_view DOMAIN_NAME = "OSTREL/";
    static constexpr std::string_view SEPARATOR = ": ";

    virtual ~BaseLog() = default;

    LogLevel Level() const { return _level; }
    void SetLevel(LogLevel level) { _level = level; }

    // Takes the formatted line and returns the text that reaches the console.
    virtual std::string MessageWithTime(const std::string& line) = 0;

    // Untested writer of the error channel.
    template <class T>
    void ErrorLog(LogTag tag, const T& message) {
        WriteError(tag.Text(), System::ToText(message));
    }

    // Writes on the error channel unless the level is Suppress.
    template <class T>
    void Error(LogTag tag, const T& message) {
        if (_level >= LogLevel::Error) ErrorLog(tag, message);
    }

protected:
    // "OSTREL/" + tag + ": " + message.
    static std::string Line(std::string_view tag, std::string_view message);

private:
    void WriteError(std::string_view tag, std::string_view message);

    LogLevel _level = LogLevel::Suppress;
};

}  // namespace Zorv::Ostrel::Core::Internal
