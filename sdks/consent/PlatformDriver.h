// Runs the platform's timers (ready latency, region wait) and its screens on engine real time: a hidden
// behaviour, kept across scene loads, whose Update advances the platform each frame and then waits until
// the events raised so far are delivered, so listeners hear them within the frame. Made at the first
// Initialize and again when the engine destroyed it. Registered as "Sdks.Consent.Internal.PlatformDriver"
// (module "Sdks.Consent").
#pragma once

#include "engine/Behaviour.h"
#include "runtime/TypeRegistration.h"

namespace Sdks::Consent::Internal {

class PlatformDriver final : public Engine::Behaviour {
public:
    RT_CLASS(PlatformDriver);

    PlatformDriver() = default;

    static void Ensure();
    static void Reset();

    void Update() override;

private:
    bool IsFindable() const override { return false; }
};

}  // namespace Sdks::Consent::Internal
