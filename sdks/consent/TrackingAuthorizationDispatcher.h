// Brings the tracking authorization's answers to the caller one frame later, on the main thread: a hidden
// behaviour, kept across scene loads, that runs each posted answer in its Update of the first frame after
// the one it was posted in. The queue outlives the object, which is made again at the next post when the
// engine destroyed it. Registered as "Sdks.Consent.Internal.TrackingAuthorizationDispatcher".
#pragma once

#include <functional>

#include "engine/Behaviour.h"
#include "runtime/TypeRegistration.h"

namespace Sdks::Consent::Internal {

class TrackingAuthorizationDispatcher final : public Engine::Behaviour {
public:
    RT_CLASS(TrackingAuthorizationDispatcher);

    TrackingAuthorizationDispatcher() = default;

    // Never runs `answer` inside this call nor in the frame of the call. An answer that throws is written
    // to the console and the others still run.
    static void Post(std::function<void()> answer);
    static int PendingCount();
    // Drops every pending answer and destroys the object.
    static void Reset();

    void Update() override;

private:
    bool IsFindable() const override { return false; }
};

}  // namespace Sdks::Consent::Internal
