// The store's in-app review prompt; the InAppRating facade forwards to the one implementation the service
// locator picks (the placeholder off Android).
#pragma once

#include "runtime/Action.h"
#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Tools::Internal {

class BaseInAppRating {
    RT_CLASS(BaseInAppRating);

public:
    virtual ~BaseInAppRating() = default;

    // Shows the review prompt; the callback (may be null) learns whether it ran.
    virtual void Request(System::Action<bool> callback) = 0;
};

}  // namespace Zorv::Ostrel::Tools::Internal
