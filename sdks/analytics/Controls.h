// What TestControl sets and the rest of the stand-in reads: one process-wide record of the chosen
// answers.
#pragma once

#include "sdks/analytics/DependencyStatus.h"
#include "sdks/analytics/TaskStatus.h"
#include "sdks/analytics/TestControl.h"

namespace Sdks::Analytics::Internal {

struct Controls {
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    double latencySeconds = 0.2;
    TestControl::NextFetch nextFetch = TestControl::NextFetch::FromSource;
    bool fetchTimeReadFails = false;
    TaskStatus installationIdOutcome = TaskStatus::Completed;

    static Controls& Current();
};

}  // namespace Sdks::Analytics::Internal
