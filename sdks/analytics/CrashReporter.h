// The crash-report side of the stand-in: the user id and caught exceptions, one JSON line each in
// <data folder>/analytics/crashes.jsonl: {"time", "kind": "user_id", "id"} and
// {"time", "kind": "exception", "type", "message", "text"} (text: the full report with the stack trace).
// Same flushing, rotation and failure rules as EventLog.
#pragma once

#include <string_view>

namespace System {
class Exception;
}

namespace Sdks::Analytics {

class CrashReporter {
public:
    CrashReporter() = delete;

    static void SetUserId(std::string_view id);
    // Type: the exception's full type name; message: its message; text: its ToString().
    static void RecordException(const System::Exception& exception);
    static void RecordException(std::string_view typeName, std::string_view message, std::string_view text);
};

}  // namespace Sdks::Analytics
