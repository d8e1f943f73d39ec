#include "engine/host/TransferWait.h"

#include <chrono>

#include "engine/WebRequest.h"

namespace Engine {

TransferWait::TransferWait() : _sentMark(WebRequest::SentCount()) {}

void TransferWait::AwaitSent() {
    using SteadyClock = std::chrono::steady_clock;
    const SteadyClock::time_point deadline = SteadyClock::now() + std::chrono::milliseconds(kMilliseconds);
    while (WebRequest::ActiveCountSentSince(_sentMark) > 0) {
        // Only an advance takes in what arrived. It reads the frame's manual time, which waiting leaves
        // alone, so a request's time-out still counts frames, not the wait.
        WebRequest::AdvanceAll();
        if (WebRequest::ActiveCountSentSince(_sentMark) == 0) break;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        if (left <= 0) break;
        WebRequest::WaitForActivity(static_cast<int>(left));
    }
    // Whatever was sent up to now has had its wait, finished or not.
    _sentMark = WebRequest::SentCount();
}

}  // namespace Engine
