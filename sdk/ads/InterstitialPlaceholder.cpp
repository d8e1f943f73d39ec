#include "sdk/ads/InterstitialPlaceholder.h"

#include "engine/Time.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::Monetization::Internal {
namespace {

constexpr const char* kTag = "INT";

}  // namespace

void InterstitialPlaceholder::Activate() { Core::Log::Info(kTag, "Component can not be activated"); }

void InterstitialPlaceholder::Deactivate() { Core::Log::Info(kTag, "Component is already inactive"); }

AdAttemptResult InterstitialPlaceholder::CanShow(const std::optional<AdConditionModifier>&) {
    return _refusal;
}

void InterstitialPlaceholder::Show(std::string_view screenName, Callback callback,
                                   std::optional<AdConditionModifier>) {
    Core::Log::Info(kTag, _showMessage);
    OnShowRefused();
    GameData::Analytics::LogInterAdAttemptEvent(AdType::Inter, screenName, _refusal);
    if (!callback.IsNull()) callback(_refusal);
}

float InterstitialPlaceholder::TimeSinceLastImpression() const {
    return static_cast<float>(Engine::Time::UnscaledTime());
}

}  // namespace Zorv::Ostrel::Monetization::Internal
