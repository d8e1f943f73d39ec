/*
 * Answers the check through the dispatcher.
 */
#include "sdks/analytics/Dependencies.h"

#include <utility>

#include "sdks/analytics/Controls.h"
#include "sdks/analytics/Dispatcher.h"

namespace Sdks::Analytics {

void Dependencies::CheckAndFix(std::function<void(DependencyStatus)> completion) {
    // Read here, not in the lambda, so a status set after this call does not change its answer.
    const DependencyStatus status = Internal::Controls::Current().dependencyStatus;
    Internal::Dispatcher::Post([completion = std::move(completion), status] {
        if (completion) completion(status);
    });
}

}  // namespace Sdks::Analytics
