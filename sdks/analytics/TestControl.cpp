/*
 * Gives tests one place to set how the asynchronous calls answer, by writing fields of a single
 * shared Controls object. Reset() stands for a restart: it clears the dispatcher and journals,
 * then puts fresh remote state and controls in place.
 */
#include "sdks/analytics/TestControl.h"

#include <cmath>

#include "runtime/Exception.h"
#include "sdks/analytics/Controls.h"
#include "sdks/analytics/Dispatcher.h"
#include "sdks/analytics/Journals.h"
#include "sdks/analytics/RemoteState.h"

namespace Sdks::Analytics {

namespace Internal {

Controls& Controls::Current() {
    static Controls controls;
    return controls;
}

}  // namespace Internal

void TestControl::SetDependencyStatus(DependencyStatus status) {
    Internal::Controls::Current().dependencyStatus = status;
}

void TestControl::SetLatency(double seconds) {
    // The negated comparison also refuses NaN, for which every ordered comparison is false;
    // infinity passes it and needs its own test.
    if (!(seconds >= 0.0) || std::isinf(seconds)) {
        throw System::ArgumentOutOfRangeException(
            "seconds", "The latency must be a finite number of seconds, 0 or more.");
    }
    Internal::Controls::Current().latencySeconds = seconds;
}

double TestControl::Latency() { return Internal::Controls::Current().latencySeconds; }

void TestControl::SetNextFetch(NextFetch outcome) { Internal::Controls::Current().nextFetch = outcome; }

void TestControl::SetFetchTimeReadFails(bool fails) {
    Internal::Controls::Current().fetchTimeReadFails = fails;
}

void TestControl::SetInstallationIdOutcome(TaskStatus outcome) {
    Internal::Controls::Current().installationIdOutcome = outcome;
}

int TestControl::PendingCompletions() { return Internal::Dispatcher::PendingCount(); }

void TestControl::Reset() {
    Internal::Dispatcher::Reset();
    Internal::Journals::CloseAll();
    // Assigning over the shared object also clears its loaded flag, so the next Loaded() reads the
    // kept file again.
    Internal::RemoteState::Current() = Internal::RemoteState{};
    Internal::Controls::Current() = Internal::Controls{};
}

}  // namespace Sdks::Analytics
