/*
 * Passes bid requests from the mediation code to the static bidding SDK and turns the SDK's
 * answers back into the two callback forms the controllers use. The mediation form returns the ad
 * unit with a key and an object, the LevelPlay form returns network key, data and success. The
 * class keeps no state of its own: whatever an answer needs travels inside the wrapped callback.
 */
#include "sdk/ads/AmazonInterpreterAndroid.h"

#include <utility>

#include "engine/Screen.h"
#include "runtime/TypeBuilder.h"
#include "sdk/core/ServiceFactory.h"
#include "sdks/bidding/BiddingSdk.h"

namespace Zorv::Ostrel::Monetization::Internal {

RT_DEFINE_TYPE(AmazonInterpreterAndroid, "Zorv.Ostrel.Monetization.Internal.AmazonInterpreterAndroid",
               "Ostrel.Mediation.Android") {
    type.Base<BaseAmazonInterpreter>().Attribute(
        Core::Internal::ServiceFactory::Of<AmazonInterpreterAndroid>());
}

namespace {

// The mediation form's answer for the unit: the response under its key, else the error under its own.
Sdks::Bidding::BiddingSdk::AnswerCallback AnswerFor(const std::string& adUnitId,
                                                    BaseAmazonInterpreter::BidAnswer callback) {
    // The ad unit is copied and the callback moved into the lambda, because the answer comes after
    // the request has returned and references to its parameters would dangle.
    return [adUnitId, callback = std::move(callback)](const Sdks::Bidding::BidAnswer& answer) {
        if (!callback) return;
        // A null response is the only sign of failure looked at; the error is then passed on under
        // its own key, so the receiver tells the cases apart by key.
        if (answer.response != nullptr) {
            callback(adUnitId, AmazonInterpreterAndroid::RESPONSE_KEY, System::Object(answer.response));
        } else {
            callback(adUnitId, AmazonInterpreterAndroid::ERROR_KEY, System::Object(answer.error));
        }
    };
}

Sdks::Bidding::BiddingSdk::LevelPlayCallback LevelPlayAnswerFor(
    BaseAmazonInterpreter::LevelPlayBidAnswer callback) {
    return [callback = std::move(callback)](const std::string& networkKey, const std::string& networkData,
                                            bool success) {
        if (callback) callback(networkKey, networkData, success);
    };
}

}  // namespace

void AmazonInterpreterAndroid::Initialize(const std::string& appId) {
    Sdks::Bidding::BiddingSdk::Initialize(appId);
}

void AmazonInterpreterAndroid::SetAdNetworkInfo(Mediations mediation) {
    // Every mediation other than LevelPlay is announced as Max.
    Sdks::Bidding::BiddingSdk::SetAdNetworkInfo(mediation == Mediations::LevelPlay
                                                    ? Sdks::Bidding::AdNetwork::LevelPlay
                                                    : Sdks::Bidding::AdNetwork::Max);
}

bool AmazonInterpreterAndroid::IsInitialized() { return Sdks::Bidding::BiddingSdk::IsInitialized(); }

void AmazonInterpreterAndroid::RequestBanner(const std::string& adUnitId, const std::string& slotId,
                                             BidAnswer callback) {
    // The SDK is asked by slot only; the ad unit just returns with the answer.
    Sdks::Bidding::BiddingSdk::RequestBanner(slotId, AnswerFor(adUnitId, std::move(callback)));
}

void AmazonInterpreterAndroid::RequestBanner(const std::string& slotId, LevelPlayBidAnswer callback) {
    Sdks::Bidding::BiddingSdk::RequestBannerLevelPlay(slotId, LevelPlayAnswerFor(std::move(callback)));
}

void AmazonInterpreterAndroid::RequestVideoAd(const std::string& adUnitId, const std::string& slotId,
                                              BidAnswer callback) {
    // Video bids use the screen size at the moment of the request.
    Sdks::Bidding::BiddingSdk::RequestVideo(slotId, Engine::Screen::Width(), Engine::Screen::Height(),
                                            AnswerFor(adUnitId, std::move(callback)));
}

void AmazonInterpreterAndroid::RequestVideoAd(const std::string& slotId, LevelPlayBidAnswer callback,
                                              bool isRewarded) {
    // The rewarded flag goes before the callback here, the reverse of this method's own order.
    Sdks::Bidding::BiddingSdk::RequestVideoLevelPlay(slotId, isRewarded,
                                                     LevelPlayAnswerFor(std::move(callback)));
}

}  // namespace Zorv::Ostrel::Monetization::Internal
