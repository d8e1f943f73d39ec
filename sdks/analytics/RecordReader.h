// Reads the stand-in's JSON-lines files back into records, for tests and developer tools.
#pragma once

#include <string>
#include <vector>

#include "sdks/analytics/Record.h"

namespace Sdks::Analytics {

class RecordReader {
public:
    RecordReader() = delete;

    // Every record of the file in order; none for a missing file. A line that is not a record:
    // FormatException naming its line number.
    static std::vector<Record> Read(const std::string& path);
    // <data folder>/analytics/events.jsonl and crashes.jsonl.
    static std::vector<Record> Events();
    static std::vector<Record> Crashes();
    static std::string EventsPath();
    static std::string CrashesPath();
};

}  // namespace Sdks::Analytics
