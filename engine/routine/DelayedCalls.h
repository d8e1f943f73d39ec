// Brings asynchronous answers (the stand-in SDKs') back to the main thread: a hidden behaviour, kept
// across scene loads, that runs each posted call in its Update once the call is due and ready. The queue
// outlives the object, which is made again at the next post when the engine destroyed it. One queue
// serves every poster, in posting order. Registered as "Engine.DelayedCalls" (module "Engine").
#pragma once

#include <functional>

#include "engine/Behaviour.h"
#include "runtime/TypeRegistration.h"

namespace Engine {

class DelayedCalls final : public Behaviour {
public:
    RT_CLASS(DelayedCalls);

    DelayedCalls() = default;

    // Runs `complete` in the first Update at least `delaySeconds` of real time from now in which `ready`
    // (when given) answers true; never inside this call. A call that throws is written to the console
    // and the others still run; a `ready` that throws counts as ready.
    static void Post(std::function<void()> complete, double delaySeconds = 0.0,
                     std::function<bool()> ready = {});
    static int PendingCount();
    // Drops every pending call and destroys the object.
    static void Reset();

    void Update() override;

private:
    bool IsFindable() const override { return false; }
};

}  // namespace Engine
