// Brings the stand-in's asynchronous answers back to the main thread through the engine's DelayedCalls
// (a hidden behaviour kept across scene loads), as a group of their own. Registered as
// "Sdks.Analytics.Internal.Dispatcher" (module "Sdks.Analytics"): the analytics adapter finds the stand-in in
// the build by this name.
#pragma once

#include <functional>

#include "runtime/TypeRegistration.h"

namespace Sdks::Analytics::Internal {

class Dispatcher final {
public:
    RT_CLASS(Dispatcher);

    Dispatcher() = delete;

    // As Engine::DelayedCalls::Post: never inside this call, at least `delaySeconds` of real time later.
    static void Post(std::function<void()> complete, double delaySeconds = 0.0,
                     std::function<bool()> ready = {});
    static int PendingCount();
    // Drops the stand-in's pending completions; other posters' calls are not touched.
    static void Reset();
};

}  // namespace Sdks::Analytics::Internal
