// One poster's share of the engine's DelayedCalls (a stand-in SDK's answers, say): its calls are counted
// and dropped on their own, so resetting one poster never loses or runs another's. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace Engine {

class DelayedCallGroup {
public:
    DelayedCallGroup();

    // As DelayedCalls::Post, as long as Reset does not come first.
    void Post(std::function<void()> complete, double delaySeconds = 0.0, std::function<bool()> ready = {});
    // Posted calls that have neither run nor been dropped (by Reset here or by DelayedCalls::Reset).
    int PendingCount() const;
    // The calls posted so far never run.
    void Reset();

private:
    struct State {
        std::uint64_t generation = 0;
        int pending = 0;
    };
    // Shared with the posted calls, which may outlive the group.
    std::shared_ptr<State> _state;
};

}  // namespace Engine
