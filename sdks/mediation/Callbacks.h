// The mediation stand-in's callback events, one chain per callback. Listeners add and remove member
// Actions here; the SDK raises them from its hidden delivery object's Update, on the main thread, never
// inside the call that caused them. Ad callbacks carry the unit id and the ad information (null when the
// SDK sent none).
#pragma once

#include <memory>
#include <string>

#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "sdks/mediation/AdInfo.h"
#include "sdks/mediation/ErrorInfo.h"
#include "sdks/mediation/Reward.h"

namespace Sdks::Mediation {

class Callbacks {
public:
    using InitListener = System::Action<>;
    // (unit id, ad info)
    using AdListener = System::Action<const std::string&, std::shared_ptr<const AdInfo>>;
    // (unit id, error)
    using LoadFailedListener = System::Action<const std::string&, const ErrorInfo&>;
    // (unit id, error, ad info)
    using DisplayFailedListener =
        System::Action<const std::string&, const ErrorInfo&, std::shared_ptr<const AdInfo>>;
    // (unit id, reward, ad info)
    using RewardListener = System::Action<const std::string&, const Reward&, std::shared_ptr<const AdInfo>>;

    Callbacks() = delete;

    static System::Chain<InitListener>& OnSdkInitialized();

    static System::Chain<AdListener>& OnBannerAdLoaded();
    static System::Chain<LoadFailedListener>& OnBannerAdLoadFailed();
    static System::Chain<AdListener>& OnBannerAdClicked();
    static System::Chain<AdListener>& OnBannerAdRevenuePaid();
    static System::Chain<AdListener>& OnBannerAdExpanded();
    static System::Chain<AdListener>& OnBannerAdCollapsed();

    static System::Chain<AdListener>& OnInterstitialAdLoaded();
    static System::Chain<LoadFailedListener>& OnInterstitialAdLoadFailed();
    static System::Chain<AdListener>& OnInterstitialAdDisplayed();
    static System::Chain<DisplayFailedListener>& OnInterstitialAdDisplayFailed();
    static System::Chain<AdListener>& OnInterstitialAdClicked();
    static System::Chain<AdListener>& OnInterstitialAdRevenuePaid();
    static System::Chain<AdListener>& OnInterstitialAdHidden();

    static System::Chain<AdListener>& OnRewardedAdLoaded();
    static System::Chain<LoadFailedListener>& OnRewardedAdLoadFailed();
    static System::Chain<AdListener>& OnRewardedAdDisplayed();
    static System::Chain<DisplayFailedListener>& OnRewardedAdDisplayFailed();
    static System::Chain<AdListener>& OnRewardedAdClicked();
    static System::Chain<AdListener>& OnRewardedAdRevenuePaid();
    static System::Chain<AdListener>& OnRewardedAdHidden();
    static System::Chain<RewardListener>& OnRewardedAdReceivedReward();

    // Removes every listener of every chain (tests).
    static void Clear();
};

}  // namespace Sdks::Mediation
