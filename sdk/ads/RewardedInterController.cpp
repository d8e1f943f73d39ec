/*
 * Chooses between an interstitial and a rewarded ad at the moment of each call, by comparing their
 * loaded eCPMs through NextAd. Show, the impression time and the eCPM all follow that choice, so
 * their answers can change as ads load. Each chooser holds its own coefficient, while the
 * component sources, the fetch listener and the list of living choosers are shared statics. Create
 * puts a chooser on that list, and OnFirstFetch goes through it to hand out the fetched
 * coefficient.
 */
#include "sdk/ads/RewardedInterController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "sdk/ads/AdConditionModifier.h"
#include "sdk/ads/Ads.h"
#include "sdk/analytics/RC.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/ListenerControlExtensions.h"

namespace Zorv::Ostrel::Monetization {

std::shared_ptr<Internal::IRewardedInter> Ads::RewardedInter() {
    return Internal::RewardedInterController::Create();
}

}  // namespace Zorv::Ostrel::Monetization

namespace Zorv::Ostrel::Monetization::Internal {

namespace {

using GameData::RemoteConfigManager;
using Tools::Internal::ListenerControlExtensions;

}  // namespace

std::shared_ptr<RewardedInterController> RewardedInterController::Create() {
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<RewardedInterController> chooser(new RewardedInterController());
    // The list holds weak pointers and so keeps no chooser alive; dropping the dead ones here
    // stops it growing with every call.
    std::erase_if(_choosers,
                  [](const std::weak_ptr<RewardedInterController>& known) { return known.expired(); });
    _choosers.push_back(chooser);
    if (!_fetchListenerRegistered) {
        _fetchListenerRegistered = true;
        RemoteConfigManager::AddFetchListener(FirstFetchAction());
    }
    return chooser;
}

RewardedInterController::RewardedInterController() : _interCoefficient(ReadCoefficient()) {}

void RewardedInterController::Show(std::string_view screenName, Callback callback) {
    if (NextAd() == AdType::Inter) {
        AdConditionModifier modifier;
        modifier.MinimumEcpm = -1.0;
        modifier.MinimumLevel = 0;
        modifier.Cooldown = 0;
        modifier.IgnoreAdsOff = true;
        // Holds its own copy of the callback, which outlives this call. The cast keeps the number,
        // so NoConnection, -93, arrives as -93, and the enum's fixed int32 type makes that valid
        // even for a number without a named member.
        const IInterstitialController::Callback passOn([callback](AdAttemptResult result) {
            ListenerControlExtensions::SafeInvoke(callback, static_cast<RewardedAttemptResult>(result));
        });
        Interstitial()->Show(screenName, passOn, modifier);
    } else {
        RewardedVideo()->Show(screenName, std::move(callback));
    }
    // After the controller set its own type, even when it refused the show.
    Ads::LastShownFullscreenAdType = AdType::RewardedInter;
}

bool RewardedInterController::IsReady() const {
    return Interstitial()->IsReady() || RewardedVideo()->IsReady();
}

float RewardedInterController::TimeSinceLastImpression() const {
    return NextAd() == AdType::Inter ? Interstitial()->TimeSinceLastImpression()
                                     : RewardedVideo()->TimeSinceLastImpression();
}

double RewardedInterController::LoadedAdEcpm() const {
    return NextAd() == AdType::Inter ? Interstitial()->LoadedAdEcpm() : RewardedVideo()->LoadedAdEcpm();
}

AdType RewardedInterController::NextAd() const {
    const double interstitialEcpm = Interstitial()->LoadedAdEcpm();
    const double rewardedEcpm = RewardedVideo()->LoadedAdEcpm();
    // A tie goes to the rewarded ad. With a coefficient of 1.5 and a rewarded eCPM of 10, the
    // interstitial needs more than 15.
    return interstitialEcpm > rewardedEcpm * static_cast<double>(_interCoefficient) ? AdType::Inter
                                                                                    : AdType::Rewarded;
}

void RewardedInterController::SetSourcesForTests(InterstitialSource interstitial, RewardedSource rewarded) {
    _interstitialSource = std::move(interstitial);
    _rewardedSource = std::move(rewarded);
}

void RewardedInterController::ResetForTests() {
    // The flag is tested before it is cleared, so the listener is removed only if Create added it.
    if (_fetchListenerRegistered) RemoteConfigManager::RemoveFetchListener(FirstFetchAction());
    _fetchListenerRegistered = false;
    _interstitialSource = nullptr;
    _rewardedSource = nullptr;
    // Choosers still held elsewhere keep their coefficient, but no later fetch reaches them.
    _choosers.clear();
}

// Looked up on every call, so a source set for tests also serves choosers made earlier. Callers
// use the result without a null test, so a source must return a component.
std::shared_ptr<IInterstitialController> RewardedInterController::Interstitial() {
    return _interstitialSource ? _interstitialSource() : Ads::Interstitial();
}

std::shared_ptr<IRewardedController> RewardedInterController::RewardedVideo() {
    return _rewardedSource ? _rewardedSource() : Ads::RewardedVideo();
}

float RewardedInterController::ReadCoefficient() {
    const float coefficient = RemoteConfigManager::GetFloatValue(GameData::RC::OST_rewardedinter_coefficient,
                                                                 DEFAULT_INTER_COEFFICIENT);
    // "NaN" or "Infinity" in the remote text would make every comparison meaningless.
    return std::isfinite(coefficient) ? coefficient : DEFAULT_INTER_COEFFICIENT;
}

void RewardedInterController::OnFirstFetch() {
    // Read once, so all living choosers get the same value.
    const float coefficient = ReadCoefficient();
    for (const auto& known : _choosers) {
        if (auto chooser = known.lock()) chooser->_interCoefficient = coefficient;
    }
}

// Used for both adding and removing, so the two name the same method.
System::Action<> RewardedInterController::FirstFetchAction() {
    return RT_STATIC(RewardedInterController, OnFirstFetch);
}

}  // namespace Zorv::Ostrel::Monetization::Internal
