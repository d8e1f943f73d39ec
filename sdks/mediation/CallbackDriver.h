// Delivers the mediation stand-in's callbacks and runs its timers on engine real time: a hidden behaviour,
// kept across scene loads, whose Update first advances the SDK (creative timers, banner refresh, layout)
// and then runs every posted callback that is due, in due order (due time, then post order). A callback is
// never run inside the call that posted it, nor in the frame it was posted in. The queue outlives the
// object, which is made again at the next post when the engine destroyed it.
// Registered as "Sdks.Mediation.Internal.CallbackDriver" (module "Sdks.Mediation").
#pragma once

#include <functional>

#include "engine/Behaviour.h"
#include "runtime/TypeRegistration.h"

namespace Sdks::Mediation::Internal {

class CallbackDriver final : public Engine::Behaviour {
public:
    RT_CLASS(CallbackDriver);

    CallbackDriver() = default;

    // Runs `callback` in the first Update of a later frame that is at least `delaySeconds` of real time from
    // now. A callback that throws is written to the console and the others still run.
    static void Post(std::function<void()> callback, double delaySeconds = 0.0);
    static int PendingCount();
    // Makes the object when it is missing (the SDK's timers need its Update even with nothing posted).
    static void Ensure();
    // Drops every pending callback and destroys the object.
    static void Reset();

    void Update() override;

private:
    bool IsFindable() const override { return false; }
};

}  // namespace Sdks::Mediation::Internal
