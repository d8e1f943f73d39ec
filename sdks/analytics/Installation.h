// The installation id: a lower-case GUID made once and kept in <data folder>/analytics/installation_id;
// a missing or unreadable file gets a new one. Answered asynchronously with the outcome TestControl chose.
#pragma once

#include <functional>
#include <string>

#include "sdks/analytics/TaskStatus.h"

namespace Sdks::Analytics {

class Installation {
public:
    Installation() = delete;

    struct IdResult {
        TaskStatus status = TaskStatus::Completed;
        std::string id;  // empty unless Completed
    };

    // The callback runs in the Update of the stand-in's dispatcher, never inside this call.
    static void RequestId(std::function<void(const IdResult&)> completion);
};

}  // namespace Sdks::Analytics
