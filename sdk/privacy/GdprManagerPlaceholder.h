// The GDPR service of platforms without a location rule of their own: the popup never applies, so it
// opens only when an ask is forced.
#pragma once

#include "runtime/TypeRegistration.h"
#include "sdk/privacy/BaseGdprManager.h"

namespace Zorv::Ostrel::Privacy::Internal {

class GdprManagerPlaceholder final : public BaseGdprManager {
    RT_CLASS(GdprManagerPlaceholder);

public:
    GdprManagerPlaceholder() = default;

    bool IsGDPRApplicable(const Tools::LocationData& location) override;
};

}  // namespace Zorv::Ostrel::Privacy::Internal
