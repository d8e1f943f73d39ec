// Runs every started routine: the first step inside Start, later steps in the host's routine phase
// (Tick, once per frame) in start order. One process-wide instance; behaviours start their routines on it
// with themselves as owner and stop them by owner when they are deactivated or destroyed.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"

namespace Engine {

class RoutineScheduler {
public:
    static RoutineScheduler& Instance();

    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait before returning; a routine that ends in that step (returns,
    // throws, is stopped) comes back as a done handle. `owner` only groups routines for StopAllFor.
    // ArgumentNullException for an empty routine.
    RoutineHandle Start(Routine routine, const void* owner);
    // The routine never resumes. Stopped from inside its own step, it finishes that step and its frame
    // goes at its next suspension. A done or empty handle is ignored.
    void Stop(const RoutineHandle& handle);
    // Stops every routine started with this owner (null stops those started without one).
    void StopAllFor(const void* owner);
    // For the host, once per frame: resumes every routine whose wait is over, in start order.
    void Tick();
    // For the host's teardown: ends every routine, including any started while they are being ended.
    void Clear();

    // Routines started and not ended.
    std::size_t Count() const { return _routines.size() - _endedInList; }
    std::size_t CountFor(const void* owner) const;

private:
    using State = RoutineDetail::RoutineState;

    // Marks the scheduler busy so that ended routines stay listed (and their states alive) until the
    // outermost call returns; then the list is compacted.
    class BusyScope {
    public:
        explicit BusyScope(RoutineScheduler& scheduler) noexcept : _scheduler(scheduler) {
            ++_scheduler._busy;
        }
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        RoutineScheduler& _scheduler;
    };

    RoutineScheduler() = default;
    ~RoutineScheduler();

    void Resume(State& state);
    void End(State& state);
    static void DestroyFrame(State& state) noexcept;

    // In start order. Ended entries are removed once no call is under way.
    std::vector<std::shared_ptr<State>> _routines;
    std::size_t _endedInList = 0;
    int _busy = 0;
    bool _ticking = false;
};

}  // namespace Engine
