// The store's in-app review prompt as the game asks for it (from its menu, with no callback), through the
// implementation the service locator picks once per run. Tests put their own in the slot.
#pragma once

#include <memory>

#include "runtime/Action.h"
#include "sdk/device/BaseInAppRating.h"

namespace Zorv::Ostrel::Tools {

class InAppRating {
public:
    InAppRating() = delete;

    // Made on first use; the placeholder when the locator cannot make one (with one console error).
    static Internal::BaseInAppRating& Instance();
    // Replaces the instance (null: made again on next use). For tests.
    static void SetInstanceForTests(std::unique_ptr<Internal::BaseInAppRating> instance);

    // The callback may be null.
    static void Request(System::Action<bool> callback = {}) { Instance().Request(std::move(callback)); }

private:
    static inline std::unique_ptr<Internal::BaseInAppRating> _Instance;
};

}  // namespace Zorv::Ostrel::Tools
