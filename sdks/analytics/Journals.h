// The two JSON-lines files the stand-in writes: events.jsonl (EventLog) and crashes.jsonl (CrashReporter).
#pragma once

#include "engine/io/JsonLinesFile.h"

namespace Sdks::Analytics::Internal {

class Journals {
public:
    Journals() = delete;

    static Engine::JsonLinesFile& Events();
    static Engine::JsonLinesFile& Crashes();
    static void CloseAll();
};

}  // namespace Sdks::Analytics::Internal
