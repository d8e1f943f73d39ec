/*
 * Forwards posts, the pending count and resets to one process-wide call group, which keeps these
 * completions apart from those of other posters.
 */
#include "sdks/analytics/Dispatcher.h"

#include <utility>

#include "engine/routine/DelayedCallGroup.h"
#include "runtime/TypeBuilder.h"

namespace Sdks::Analytics::Internal {

// The empty body registers the name alone, without fields.
RT_DEFINE_TYPE(Dispatcher, "Sdks.Analytics.Internal.Dispatcher", "Sdks.Analytics") {}

namespace {

Engine::DelayedCallGroup& Calls() {
    // Built at first use, then shared by all three methods.
    static Engine::DelayedCallGroup calls;
    return calls;
}

}  // namespace

void Dispatcher::Post(std::function<void()> complete, double delaySeconds, std::function<bool()> ready) {
    Calls().Post(std::move(complete), delaySeconds, std::move(ready));
}

int Dispatcher::PendingCount() { return Calls().PendingCount(); }

void Dispatcher::Reset() { Calls().Reset(); }

}  // namespace Sdks::Analytics::Internal
