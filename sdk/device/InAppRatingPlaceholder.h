// The review prompt of platforms without a store prompt: the request is logged and never answered.
#pragma once

#include "runtime/TypeRegistration.h"
#include "sdk/device/BaseInAppRating.h"

namespace Zorv::Ostrel::Tools::Internal {

class InAppRatingPlaceholder final : public BaseInAppRating {
    RT_CLASS(InAppRatingPlaceholder);

public:
    // Logs "Requested to show in-app rating." (Info, "RATE"); the callback is not called.
    void Request(System::Action<bool> callback) override;
};

}  // namespace Zorv::Ostrel::Tools::Internal
