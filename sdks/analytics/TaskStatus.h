// How an asynchronous request of the stand-in ended; only Completed carries a result.
#pragma once

namespace Sdks::Analytics {

enum class TaskStatus { Completed, Faulted, Cancelled };

}  // namespace Sdks::Analytics
