// The interstitial component in use while no real controller is: it refuses every show with NotReady
// ("Component is not initialized"), sends the attempt event and answers the callback at once. The
// low-level and first-session placeholders are the same with their own refusal.
#pragma once

#include "sdk/ads/IInterstitialController.h"

namespace Zorv::Ostrel::Monetization::Internal {

class InterstitialPlaceholder : public IInterstitialController {
public:
    InterstitialPlaceholder()
        : InterstitialPlaceholder(AdAttemptResult::NotReady, "Component is not initialized") {}

    void Activate() override;
    void Deactivate() override;
    double LoadedAdEcpm() const override { return 0.0; }

    AdAttemptResult CanShow(const std::optional<AdConditionModifier>& conditionModifier) override;
    void Show(std::string_view screenName, Callback callback = {},
              std::optional<AdConditionModifier> conditionModifier = std::nullopt) override;
    bool IsReady() const override { return false; }
    // Seconds of unscaled time since start-up: no impression ever happened.
    float TimeSinceLastImpression() const override;

protected:
    // The refusal every CanShow and Show answers, and the line Show logs.
    InterstitialPlaceholder(AdAttemptResult refusal, const char* showMessage)
        : _refusal(refusal), _showMessage(showMessage) {}
    // Runs in Show after the log line, before the attempt event.
    virtual void OnShowRefused() {}

private:
    AdAttemptResult _refusal;
    const char* _showMessage;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
