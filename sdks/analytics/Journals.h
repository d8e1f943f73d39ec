// The two JSON-lines files the stand-in writes: events.jsonl (EventLog) and crashes.jsonl (CrashReporter).
#pragma once

#include "sdks/analytics/JsonLinesFile.h"

namespace Sdks::Analytics::Internal {

class Journals {
public:
    Journals() = delete;

    static JsonLinesFile& Events();
    static JsonLinesFile& Crashes();
    static void CloseAll();
};

}  // namespace Sdks::Analytics::Internal
