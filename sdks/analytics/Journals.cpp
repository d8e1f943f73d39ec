/*
 * Creates each journal at first use as a function-local static, so all callers append through the
 * same object and CloseAll closes those same two.
 */
#include "sdks/analytics/Journals.h"

namespace Sdks::Analytics::Internal {

Engine::JsonLinesFile& Journals::Events() {
    static Engine::JsonLinesFile file("analytics", "events.jsonl", "Analytics stand-in");
    return file;
}

Engine::JsonLinesFile& Journals::Crashes() {
    static Engine::JsonLinesFile file("analytics", "crashes.jsonl", "Analytics stand-in");
    return file;
}

void Journals::CloseAll() {
    Events().Close();
    Crashes().Close();
}

}  // namespace Sdks::Analytics::Internal
