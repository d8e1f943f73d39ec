// The stand-in's control surface for tests: chooses the answers of the asynchronous calls and simulates a
// restart. Every setting holds until changed or until Reset().
#pragma once

#include "sdks/analytics/DependencyStatus.h"
#include "sdks/analytics/TaskStatus.h"

namespace Sdks::Analytics {

class TestControl {
public:
    TestControl() = delete;

    // What the next fetch does; it falls back to FromSource once that fetch has started.
    enum class NextFetch { FromSource, Failure, Pending, NeverCompletes };

    static void SetDependencyStatus(DependencyStatus status);
    // Real seconds before a fetch completes (default 0.2); negative: ArgumentException.
    static void SetLatency(double seconds);
    static double Latency();
    static void SetNextFetch(NextFetch outcome);
    // RemoteConfig::LastFetchTime() throws while set.
    static void SetFetchTimeReadFails(bool fails);
    static void SetInstallationIdOutcome(TaskStatus outcome);
    // Requests whose completion has not run yet.
    static int PendingCompletions();

    // A restart: drops pending completions, in-memory state (reloaded from the data folder at next use),
    // open files and the dispatcher object; every control and the source back to their defaults.
    static void Reset();
};

}  // namespace Sdks::Analytics
