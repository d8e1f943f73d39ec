// A native view that covers the strip kept for the banner, so that touches there never reach the app's
// own views; the bottom area makes one through the service locator (the placeholder off the devices).
#pragma once

#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Tools::Internal {

class BaseBottomAreaBlocker {
    RT_CLASS(BaseBottomAreaBlocker);

public:
    virtual ~BaseBottomAreaBlocker() = default;

    // Puts the native view over the bottom `height` screen pixels.
    virtual void Create(int height) = 0;
    // Takes the native view away; nothing when there is none.
    virtual void Destroy() = 0;
};

}  // namespace Zorv::Ostrel::Tools::Internal
