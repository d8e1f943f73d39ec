/*
 * Logs each call to activate, deactivate or show and keeps no state, so activating it changes
 * nothing about later shows. A show runs in a fixed order: log line, attempt event, then the
 * caller's callback, so the event has been sent by the time the callback runs.
 */
#include "sdk/ads/RewardedPlaceholder.h"

#include "engine/Time.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::Monetization::Internal {

using Core::Internal::Tag;

void RewardedPlaceholder::Activate() { Core::Log::Info(Tag::RWD, "Component can not be activated"); }

void RewardedPlaceholder::Deactivate() { Core::Log::Info(Tag::RWD, "Component is already inactive"); }

void RewardedPlaceholder::Show(std::string_view screenName, Callback callback) {
    Core::Log::Info(Tag::RWD, "Component is not initialized");
    GameData::Analytics::LogRewardedAdAttemptEvent(AdType::Rewarded, screenName,
                                                   RewardedAttemptResult::NotReady);
    // Guarded as every rewarded answer is: a failing caller is logged, never thrown back into the show.
    Tools::Internal::ListenerControlExtensions::SafeInvoke(callback, RewardedAttemptResult::NotReady);
}

// A cooldown compared with this passes only once the session itself has lasted that long.
float RewardedPlaceholder::TimeSinceLastImpression() const {
    return static_cast<float>(Engine::Time::UnscaledTime());
}

}  // namespace Zorv::Ostrel::Monetization::Internal
