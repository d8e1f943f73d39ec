// What every ad format's component offers, whether a real controller or a placeholder: switching it on
// and off, and the eCPM of the ad loaded now.
#pragma once

namespace Zorv::Ostrel::Monetization::Internal {

class IAdComponent {
public:
    virtual ~IAdComponent() = default;

    // Starts the component (listeners, the first request).
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    // eCPM of the ad loaded now, 0 when none.
    virtual double LoadedAdEcpm() const = 0;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
