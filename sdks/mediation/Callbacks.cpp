/*
 * Keeps the listener chains of the mediation callbacks in one lazily made object and hands out
 * references to them. A subscriber and the code that raises an event reach the same chain through
 * the same accessor, so nothing has to be passed between them. The accessors do no work of their
 * own, and Clear replaces the contents of all chains together.
 */
#include "sdks/mediation/Callbacks.h"

namespace Sdks::Mediation {
namespace {

// One chain per event and ad format, so a listener for interstitials is not called for a banner. A
// new event needs a field here and an accessor below; Clear then covers it without a change,
// because it assigns the whole struct.
struct Chains {
    System::Chain<Callbacks::InitListener> sdkInitialized;
    System::Chain<Callbacks::AdListener> bannerAdLoaded;
    // A failed load reports the unit id and an error but no ad information, since its listener
    // type has no place for it.
    System::Chain<Callbacks::LoadFailedListener> bannerAdLoadFailed;
    System::Chain<Callbacks::AdListener> bannerAdClicked;
    System::Chain<Callbacks::AdListener> bannerAdRevenuePaid;
    System::Chain<Callbacks::AdListener> bannerAdExpanded;
    System::Chain<Callbacks::AdListener> bannerAdCollapsed;
    System::Chain<Callbacks::AdListener> interstitialAdLoaded;
    System::Chain<Callbacks::LoadFailedListener> interstitialAdLoadFailed;
    System::Chain<Callbacks::AdListener> interstitialAdDisplayed;
    // Unlike a failed load, a failed display also carries the ad information, so the two listener
    // types cannot be swapped.
    System::Chain<Callbacks::DisplayFailedListener> interstitialAdDisplayFailed;
    System::Chain<Callbacks::AdListener> interstitialAdClicked;
    System::Chain<Callbacks::AdListener> interstitialAdRevenuePaid;
    System::Chain<Callbacks::AdListener> interstitialAdHidden;
    System::Chain<Callbacks::AdListener> rewardedAdLoaded;
    System::Chain<Callbacks::LoadFailedListener> rewardedAdLoadFailed;
    System::Chain<Callbacks::AdListener> rewardedAdDisplayed;
    System::Chain<Callbacks::DisplayFailedListener> rewardedAdDisplayFailed;
    System::Chain<Callbacks::AdListener> rewardedAdClicked;
    System::Chain<Callbacks::AdListener> rewardedAdRevenuePaid;
    System::Chain<Callbacks::AdListener> rewardedAdHidden;
    // The reward has its own chain and listener type; the hidden event carries no reward, so code
    // that grants one has to listen here.
    System::Chain<Callbacks::RewardListener> rewardedAdReceivedReward;
};

// Made on the first call, so a listener may be added even while other static objects are still
// being set up. The language makes that first construction thread-safe, but not later changes to
// the chains.
Chains& All() {
    static Chains chains;
    return chains;
}

}  // namespace

// Like the accessors below, this returns the shared chain by reference. Callers must keep it a
// reference: a listener added to a copy would not be added to the chain that others reach through
// this accessor.
System::Chain<Callbacks::InitListener>& Callbacks::OnSdkInitialized() { return All().sdkInitialized; }
System::Chain<Callbacks::AdListener>& Callbacks::OnBannerAdLoaded() { return All().bannerAdLoaded; }
System::Chain<Callbacks::LoadFailedListener>& Callbacks::OnBannerAdLoadFailed() {
    return All().bannerAdLoadFailed;
}
System::Chain<Callbacks::AdListener>& Callbacks::OnBannerAdClicked() { return All().bannerAdClicked; }
System::Chain<Callbacks::AdListener>& Callbacks::OnBannerAdRevenuePaid() { return All().bannerAdRevenuePaid; }
System::Chain<Callbacks::AdListener>& Callbacks::OnBannerAdExpanded() { return All().bannerAdExpanded; }
System::Chain<Callbacks::AdListener>& Callbacks::OnBannerAdCollapsed() { return All().bannerAdCollapsed; }
System::Chain<Callbacks::AdListener>& Callbacks::OnInterstitialAdLoaded() {
    return All().interstitialAdLoaded;
}
System::Chain<Callbacks::LoadFailedListener>& Callbacks::OnInterstitialAdLoadFailed() {
    return All().interstitialAdLoadFailed;
}
System::Chain<Callbacks::AdListener>& Callbacks::OnInterstitialAdDisplayed() {
    return All().interstitialAdDisplayed;
}
System::Chain<Callbacks::DisplayFailedListener>& Callbacks::OnInterstitialAdDisplayFailed() {
    return All().interstitialAdDisplayFailed;
}
System::Chain<Callbacks::AdListener>& Callbacks::OnInterstitialAdClicked() {
    return All().interstitialAdClicked;
}
System::Chain<Callbacks::AdListener>& Callbacks::OnInterstitialAdRevenuePaid() {
    return All().interstitialAdRevenuePaid;
}
System::Chain<Callbacks::AdListener>& Callbacks::OnInterstitialAdHidden() {
    return All().interstitialAdHidden;
}
System::Chain<Callbacks::AdListener>& Callbacks::OnRewardedAdLoaded() { return All().rewardedAdLoaded; }
System::Chain<Callbacks::LoadFailedListener>& Callbacks::OnRewardedAdLoadFailed() {
    return All().rewardedAdLoadFailed;
}
System::Chain<Callbacks::AdListener>& Callbacks::OnRewardedAdDisplayed() { return All().rewardedAdDisplayed; }
System::Chain<Callbacks::DisplayFailedListener>& Callbacks::OnRewardedAdDisplayFailed() {
    return All().rewardedAdDisplayFailed;
}
System::Chain<Callbacks::AdListener>& Callbacks::OnRewardedAdClicked() { return All().rewardedAdClicked; }
System::Chain<Callbacks::AdListener>& Callbacks::OnRewardedAdRevenuePaid() {
    return All().rewardedAdRevenuePaid;
}
System::Chain<Callbacks::AdListener>& Callbacks::OnRewardedAdHidden() { return All().rewardedAdHidden; }
System::Chain<Callbacks::RewardListener>& Callbacks::OnRewardedAdReceivedReward() {
    return All().rewardedAdReceivedReward;
}

// Assigns fresh chains into the same static object, so references handed out earlier still point
// at live chains, now without their former listeners. A test that clears must add its listeners
// again afterwards.
void Callbacks::Clear() { All() = Chains{}; }

}  // namespace Sdks::Mediation
