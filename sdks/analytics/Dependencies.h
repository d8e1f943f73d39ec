// The SDK's start-up check: asks whether everything it needs is present and answers asynchronously, on
// the main thread in a later frame, with the status TestControl chose (Available unless told otherwise).
#pragma once

#include <functional>

#include "sdks/analytics/DependencyStatus.h"

namespace Sdks::Analytics {

class Dependencies {
public:
    Dependencies() = delete;

    // The callback runs in the Update of the stand-in's dispatcher, never inside this call.
    static void CheckAndFix(std::function<void(DependencyStatus)> completion);
};

}  // namespace Sdks::Analytics
