// A wait the scheduler asks "are you over?" once per frame after the frame the wait began in. The object
// lives in the waiting coroutine's frame, so polling allocates nothing.
#pragma once

#include <exception>
#include <utility>

namespace Engine::RoutineDetail {

class PolledWait {
public:
    // A check that throws ends the wait; the exception surfaces at the routine's co_await.
    bool IsDue() noexcept {
        try {
            return Check();
        } catch (...) {
            _error = std::current_exception();
            return true;
        }
    }

    void RethrowIfFailed() {
        if (_error) std::rethrow_exception(std::exchange(_error, nullptr));
    }

protected:
    PolledWait() = default;
    PolledWait(const PolledWait&) = delete;
    PolledWait& operator=(const PolledWait&) = delete;
    ~PolledWait() = default;

    virtual bool Check() = 0;

private:
    std::exception_ptr _error;
};

}  // namespace Engine::RoutineDetail
