// Brings the stand-in's asynchronous answers back to the main thread: a hidden behaviour, kept across
// scene loads, that runs each posted completion in its Update once the completion is due and ready.
// The queue outlives the object, which is made again at the next post when the engine destroyed it.
// Registered as "Sdks.Analytics.Internal.Dispatcher" (module "Sdks.Analytics").
#pragma once

#include <functional>

#include "engine/Behaviour.h"
#include "runtime/TypeRegistration.h"

namespace Sdks::Analytics::Internal {

class Dispatcher final : public Engine::Behaviour {
public:
    RT_CLASS(Dispatcher);

    Dispatcher() = default;

    // Runs `complete` in the first Update at least `delaySeconds` of real time from now in which `ready`
    // (when given) answers true; never inside this call. A completion that throws is written to the
    // console and the others still run.
    static void Post(std::function<void()> complete, double delaySeconds = 0.0,
                     std::function<bool()> ready = {});
    static int PendingCount();
    // Drops every pending completion and destroys the object.
    static void Reset();

    void Update() override;

private:
    bool IsFindable() const override { return false; }
};

}  // namespace Sdks::Analytics::Internal
