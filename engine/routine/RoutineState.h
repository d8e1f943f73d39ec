// Bookkeeping of one started routine, shared by the scheduler, the routine's awaiters and its handles; a
// handle keeps it alive after the scheduler has let go, so that IsDone() stays readable.
#pragma once

#include <coroutine>
#include <cstdint>

#include "engine/Time.h"
#include "engine/routine/PolledWait.h"

namespace Engine::RoutineDetail {

struct RoutineState {
    const void* owner = nullptr;
    // Owned: the scheduler destroys it when the routine ends (nested frames go with it).
    std::coroutine_handle<> root;
    // Where the next step resumes: the innermost frame, a nested routine's while it waits.
    std::coroutine_handle<> current;
    // Null while the routine waits for a frame only.
    PolledWait* wait = nullptr;
    // A wait is never due in the frame it began in.
    std::int64_t waitFrame = 0;
    // Set by an exception that left the routine's body; the scheduler logs it.
    std::exception_ptr error;
    bool ended = false;
    // True while a step runs: its frame must not be destroyed before it suspends.
    bool running = false;

    void Suspend(std::coroutine_handle<> frame, PolledWait* polled) noexcept {
        current = frame;
        wait = polled;
        waitFrame = Time::FrameCount();
    }
};

}  // namespace Engine::RoutineDetail
