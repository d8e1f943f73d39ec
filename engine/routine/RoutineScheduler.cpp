#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <utility>

#include "engine/Console.h"
#include "engine/Time.h"
#include "runtime/Exception.h"

namespace Engine {

namespace {
constexpr std::size_t kPrefetchAhead = 4;
}  // namespace

RoutineScheduler& RoutineScheduler::Instance() {
    static RoutineScheduler instance;
    return instance;
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineScheduler::BusyScope::~BusyScope() {
    RoutineScheduler& scheduler = _scheduler;
    if (--scheduler._busy == 0 && scheduler._endedInList > 0) {
        std::erase_if(scheduler._routines, [](const std::shared_ptr<State>& state) { return state->ended; });
        scheduler._endedInList = 0;
    }
}

RoutineHandle RoutineScheduler::Start(Routine routine, const void* owner) {
    if (!routine) throw System::ArgumentNullException("routine");
    auto state = std::make_shared<State>();
    state->owner = owner;
    state->waitFrame = Time::FrameCount();
    // Listed before the frame changes hands, so a failing push leaves the frame with `routine` to free.
    _routines.push_back(state);
    auto frame = std::exchange(routine._frame, {});
    frame.promise().Attach(state.get(), {});
    state->root = frame;
    state->current = frame;

    BusyScope busy(*this);
    Resume(*state);
    return RoutineHandle(std::move(state));
}

void RoutineScheduler::Resume(State& state) {
    state.running = true;
    state.current.resume();
    state.running = false;
    if (state.ended) {
        // Stopped during the step; the frame could only go now that it has suspended.
        DestroyFrame(state);
        return;
    }
    if (!state.root.done()) return;
    std::exception_ptr error = std::exchange(state.error, nullptr);
    End(state);
    if (error) Console::Error(System::ExceptionText(error));
}

void RoutineScheduler::End(State& state) {
    state.ended = true;
    ++_endedInList;
    if (!state.running) DestroyFrame(state);
}

void RoutineScheduler::DestroyFrame(State& state) noexcept {
    std::coroutine_handle<> frame = std::exchange(state.root, {});
    state.current = {};
    state.wait = nullptr;
    // The frame's locals may stop or start routines from their destructors; the state is already ended.
    if (frame) frame.destroy();
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    State* state = handle._state.get();
    if (!state || state->ended) return;
    BusyScope busy(*this);
    End(*state);
}

void RoutineScheduler::StopAllFor(const void* owner) {
    BusyScope busy(*this);
    for (std::size_t index = 0; index < _routines.size(); ++index) {
        State& state = *_routines[index];
        if (!state.ended && state.owner == owner) End(state);
    }
}

void RoutineScheduler::Tick() {
    if (_ticking) throw System::InvalidOperationException("The routine phase is already running.");
    _ticking = true;
    struct TickingScope {
        bool& ticking;
        ~TickingScope() { ticking = false; }
    } ticking{_ticking};
    BusyScope busy(*this);

    const std::int64_t frame = Time::FrameCount();
    // Routines started during this phase began their waits in this frame, so none of them is due.
    const std::size_t count = _routines.size();
    for (std::size_t index = 0; index < count; ++index) {
        // The states are separate heap blocks; fetching ahead hides most of the pointer chase.
        if (index + kPrefetchAhead < count) __builtin_prefetch(_routines[index + kPrefetchAhead].get());
        State& state = *_routines[index];
        if (state.ended || state.running || frame <= state.waitFrame) continue;
        if (state.wait != nullptr && !state.wait->IsDue()) continue;
        Resume(state);
    }
}

void RoutineScheduler::Clear() {
    BusyScope busy(*this);
    for (std::size_t index = 0; index < _routines.size(); ++index) {
        State& state = *_routines[index];
        if (!state.ended) End(state);
    }
}

std::size_t RoutineScheduler::CountFor(const void* owner) const {
    return static_cast<std::size_t>(
        std::count_if(_routines.begin(), _routines.end(),
                      [owner](const auto& state) { return !state->ended && state->owner == owner; }));
}

}  // namespace Engine
