#include "sdks/analytics/Journals.h"

namespace Sdks::Analytics::Internal {

JsonLinesFile& Journals::Events() {
    static JsonLinesFile file("events.jsonl");
    return file;
}

JsonLinesFile& Journals::Crashes() {
    static JsonLinesFile file("crashes.jsonl");
    return file;
}

void Journals::CloseAll() {
    Events().Close();
    Crashes().Close();
}

}  // namespace Sdks::Analytics::Internal
