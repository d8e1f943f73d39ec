/*
 * Keeps five listener chains and, for each finished load, calls the matching ones in a fixed order
 * with the revenue. The rewarded-inter chains take part in both raises, so one registration there
 * hears either kind of ad. Adding to a scene-scoped chain also hooks the scene unload that empties
 * it, while the persistent chains need no hook.
 */
#include "sdk/ads/AdCallbacks.h"

#include "engine/SceneManager.h"
#include "runtime/Delegate.h"
#include "sdk/core/ListenerControlExtensions.h"

namespace Zorv::Ostrel::Monetization {

using Tools::Internal::ListenerControlExtensions;

void AdCallbacks::AddRewardedAdLoadListener(const Listener& listener) {
    WatchUnloads();
    _rewarded.Add(listener);
}

void AdCallbacks::RemoveRewardedAdLoadListener(const Listener& listener) { _rewarded.Remove(listener); }

void AdCallbacks::AddRewardedInterAdLoadListener(const Listener& listener) {
    WatchUnloads();
    _rewardedInter.Add(listener);
}

void AdCallbacks::RemoveRewardedInterAdLoadListener(const Listener& listener) {
    _rewardedInter.Remove(listener);
}

void AdCallbacks::AddPersistentRewardedAdLoadListener(const Listener& listener) {
    _persistentRewarded.Add(listener);
}

void AdCallbacks::RemovePersistentRewardedAdLoadListener(const Listener& listener) {
    _persistentRewarded.Remove(listener);
}

void AdCallbacks::AddPersistentInterstitialAdLoadListener(const Listener& listener) {
    _persistentInterstitial.Add(listener);
}

void AdCallbacks::RemovePersistentInterstitialAdLoadListener(const Listener& listener) {
    _persistentInterstitial.Remove(listener);
}

void AdCallbacks::AddPersistentRewardedInterAdLoadListener(const Listener& listener) {
    _persistentRewardedInter.Add(listener);
}

void AdCallbacks::RemovePersistentRewardedInterAdLoadListener(const Listener& listener) {
    _persistentRewardedInter.Remove(listener);
}

void AdCallbacks::RaiseInterstitialAdLoaded(float revenue) {
    ListenerControlExtensions::SafeInvoke(_persistentInterstitial, revenue);
    ListenerControlExtensions::SafeInvoke(_rewardedInter, revenue);
    ListenerControlExtensions::SafeInvoke(_persistentRewardedInter, revenue);
}

// The chains are not compared with each other, so a listener registered on both the rewarded and
// the rewarded-inter list is called twice for one load.
void AdCallbacks::RaiseRewardedAdLoaded(float revenue) {
    ListenerControlExtensions::SafeInvoke(_rewarded, revenue);
    ListenerControlExtensions::SafeInvoke(_persistentRewarded, revenue);
    ListenerControlExtensions::SafeInvoke(_rewardedInter, revenue);
    ListenerControlExtensions::SafeInvoke(_persistentRewardedInter, revenue);
}

void AdCallbacks::ResetForTests() {
    Engine::SceneManager::SceneUnloaded.Remove(UnloadAction());
    _rewarded = {};
    _rewardedInter = {};
    _persistentRewarded = {};
    _persistentInterstitial = {};
    _persistentRewardedInter = {};
}

void AdCallbacks::WatchUnloads() {
    // Hooked with the first scene-scoped listener and whole again after a host reset, never twice.
    Engine::SceneManager::SceneUnloaded.Remove(UnloadAction());
    // Follows a removal of the equal action, so repeated adds leave a single hook.
    Engine::SceneManager::SceneUnloaded.Add(UnloadAction());
}

// The scene argument is not looked at: any unload empties both lists, whichever scene their
// listeners belong to.
void AdCallbacks::OnSceneUnloaded(Engine::Scene) {
    _rewarded = {};
    _rewardedInter = {};
}

// Builds a new action on each call; Remove still finds the hooked one because actions on the same
// static method compare equal.
System::Action<Engine::Scene> AdCallbacks::UnloadAction() { return RT_STATIC(AdCallbacks, OnSceneUnloaded); }

}  // namespace Zorv::Ostrel::Monetization
