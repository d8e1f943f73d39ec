// The outcome of the last completed remote-configuration fetch.
#pragma once

namespace Sdks::Analytics {

enum class FetchStatus { NoFetchYet, Success, Failure, Pending };

}  // namespace Sdks::Analytics
