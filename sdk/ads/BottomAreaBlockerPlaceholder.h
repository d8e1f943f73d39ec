// The blocker of platforms without native views: each call is only logged.
#pragma once

#include "runtime/TypeRegistration.h"
#include "sdk/ads/BaseBottomAreaBlocker.h"

namespace Zorv::Ostrel::Tools::Internal {

class BottomAreaBlockerPlaceholder final : public BaseBottomAreaBlocker {
    RT_CLASS(BottomAreaBlockerPlaceholder);

public:
    // Logs "Bottom area blocker created: <height> px" (Info, "ADS").
    void Create(int height) override;
    // Logs "Bottom area blocker destroyed" (Info, "ADS").
    void Destroy() override;
};

}  // namespace Zorv::Ostrel::Tools::Internal
