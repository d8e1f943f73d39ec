/*
 * Turns a user id or an exception into one JSON record and appends it to the crash journal. Each
 * call fills a string of its own: BeginRecord opens the object, AppendMember adds the fields, and
 * the closing brace must be added before Append.
 */
#include "sdks/analytics/CrashReporter.h"

#include <string>

#include "runtime/Exception.h"
#include "sdks/analytics/Journals.h"
#include "sdks/analytics/JsonText.h"

namespace Sdks::Analytics {

void CrashReporter::SetUserId(std::string_view id) {
    std::string line;
    Internal::JsonText::BeginRecord(line, "user_id");
    Internal::JsonText::AppendMember(line, "id", id);
    line += '}';
    Internal::Journals::Crashes().Append(line);
}

void CrashReporter::RecordException(const System::Exception& exception) {
    // Takes the exception apart so that both overloads write the record through the same code.
    RecordException(exception.TypeName(), exception.Message(), exception.ToString());
}

void CrashReporter::RecordException(std::string_view typeName, std::string_view message,
                                    std::string_view text) {
    std::string line;
    Internal::JsonText::BeginRecord(line, "exception");
    Internal::JsonText::AppendMember(line, "type", typeName);
    Internal::JsonText::AppendMember(line, "message", message);
    Internal::JsonText::AppendMember(line, "text", text);
    line += '}';
    Internal::Journals::Crashes().Append(line);
}

}  // namespace Sdks::Analytics
