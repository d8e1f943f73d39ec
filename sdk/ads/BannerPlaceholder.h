// The banner component in use while no real controller is: every wish is only logged and remembered in
// the shared flags, which the real controller takes over when it activates, so no wish is lost.
#pragma once

#include "sdk/ads/IBannerController.h"

namespace Zorv::Ostrel::Monetization::Internal {

class BannerPlaceholder : public IBannerController {
public:
    BannerPlaceholder() : BannerPlaceholder("Banner component is not initialized") {}

    // The callers' last Show/Hide and Create/Destroy wishes, shared by every banner component.
    static inline bool ManualHide = true;
    static inline bool ManualDestroy = false;

    void Activate() override;
    void Deactivate() override;
    double LoadedAdEcpm() const override { return 0.0; }

    bool OnScreen() const override { return false; }
    void Create() override;
    void Destroy() override;
    void Show() override;
    void Hide() override;

    // For tests: the shared flags back to their start values.
    static void ResetFlagsForTests();

protected:
    // The line each of the four wishes logs.
    explicit BannerPlaceholder(const char* wishMessage) : _wishMessage(wishMessage) {}

private:
    const char* _wishMessage;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
