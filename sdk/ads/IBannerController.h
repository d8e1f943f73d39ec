// The banner as the rest of the system reaches it: the callers' wishes (create, destroy, show, hide), which
// the controller combines with its own blockers, and whether it is on screen. Ads::Banner() hands out the
// active one.
#pragma once

#include "sdk/ads/IAdComponent.h"

namespace Zorv::Ostrel::Monetization::Internal {

class IBannerController : public IAdComponent {
public:
    // Asked to show and on screen.
    virtual bool OnScreen() const = 0;
    virtual void Create() = 0;
    virtual void Destroy() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
