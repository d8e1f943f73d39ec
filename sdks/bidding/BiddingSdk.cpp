/*
 * Simulates a bidding service. Each request is logged, then accepted or refused at once from the
 * shared BiddingState, and only the callback is delayed through that state's call queue. Both
 * request forms use the same refusal rules and differ in how they shape the answer. Initialize
 * must have taken effect before a request can win a bid.
 */
#include "sdks/bidding/BiddingSdk.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "runtime/Enum.h"
#include "runtime/TypeBuilder.h"
#include "sdks/bidding/BiddingState.h"

namespace Sdks::Bidding {

// Registers the fields by name so that a boxed response can be handled through the runtime's type
// system.
RT_DEFINE_TYPE(BidResponse, "Sdks.Bidding.BidResponse", "Sdks.Bidding") {
    type.Constructor();
    type.Field<&BidResponse::slotId>("slotId");
    type.Field<&BidResponse::width>("width");
    type.Field<&BidResponse::height>("height");
    type.Field<&BidResponse::price>("price");
}

RT_DEFINE_TYPE(BidError, "Sdks.Bidding.BidError", "Sdks.Bidding") {
    type.Constructor();
    type.Field<&BidError::code>("code");
    type.Field<&BidError::message>("message");
}

RT_DEFINE_ENUM(AdNetwork, "Sdks.Bidding.AdNetwork", "Sdks.Bidding") {
    RT_ENUM_MEMBER(Max);
    RT_ENUM_MEMBER(LevelPlay);
}

namespace {

using Internal::BiddingState;

// Runs `call` after `delaySeconds` unless TestControl::Reset came first.
void Deliver(std::function<void()> call, double delaySeconds) {
    BiddingState::Calls().Post(std::move(call), delaySeconds);
}

// The request log keeps the latest requests only, so a long run does not grow it without end.
void Note(BidRequestRecord request) {
    std::vector<BidRequestRecord>& requests = BiddingState::Get().requests;
    // Drops the oldest entry before adding, so the log never grows past the limit through this
    // function.
    if (requests.size() >= BiddingState::kMaxLoggedRequests) requests.erase(requests.begin());
    requests.push_back(std::move(request));
}

// The error this request meets, if any; consumes one scripted failure.
std::shared_ptr<BidError> RefusalFor(const std::string& slotId) {
    BiddingState& state = BiddingState::Get();
    auto error = std::make_shared<BidError>();
    // The order matters: a request made before initialization or with an empty slot does not use
    // up a scripted failure. With failCount at 2 and valid requests, the first two fail and the
    // third gets null, meaning no refusal.
    if (!state.initialized) {
        error->code = BidError::kNotInitialized;
        error->message = "not initialized";
    } else if (slotId.empty()) {
        error->code = BidError::kInvalidSlot;
        error->message = "invalid slot id";
    } else if (state.failCount > 0) {
        --state.failCount;
        error->code = state.failCode;
        error->message = state.failMessage;
    } else {
        return nullptr;
    }
    return error;
}

void Request(std::string format, std::string slotId, int width, int height,
             BiddingSdk::AnswerCallback onAnswer) {
    BiddingState& state = BiddingState::Get();
    // The slot id is copied here because the refusal check and the response still need it.
    Note({std::move(format), slotId, width, height});
    BidAnswer answer;
    // The outcome is settled now and not at delivery. A request made before initialization
    // completes is refused even if the SDK is ready when the callback runs.
    answer.error = RefusalFor(slotId);
    if (!answer.error) {
        answer.response = std::make_shared<BidResponse>();
        answer.response->slotId = std::move(slotId);
        answer.response->width = width;
        answer.response->height = height;
        // The price is fixed at request time too, so a change during the latency affects later
        // requests only.
        answer.response->price = state.price;
    }
    Deliver(
        [answer = std::move(answer), onAnswer = std::move(onAnswer)] {
            // A caller may pass no callback; the request is still logged and can still use up a
            // scripted failure.
            if (onAnswer) onAnswer(answer);
        },
        state.answerLatency);
}

void RequestLevelPlay(std::string format, std::string slotId, BiddingSdk::LevelPlayCallback onAnswer) {
    BiddingState& state = BiddingState::Get();
    Note({format, slotId, 0, 0});
    std::string data;
    // This form reports only success or failure, so the error's code and message are dropped.
    const bool success = RefusalFor(slotId) == nullptr;
    if (success) {
        // Slot ids come from outside: the replacing dump keeps a bad byte from throwing.
        const nlohmann::json network = {{"slot", slotId}, {"format", format}, {"price", state.price}};
        // This JSON type sorts its keys, so the data reads "format", "price", "slot" whatever
        // order they are listed in.
        data = network.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    Deliver(
        [success, data = std::move(data), onAnswer = std::move(onAnswer)] {
            if (!onAnswer) return;
            if (success) {
                onAnswer(std::string(BiddingSdk::kLevelPlayNetworkKey), data, true);
            } else {
                // Empty braces become two empty strings for the key and the data.
                onAnswer({}, {}, false);
            }
        },
        state.answerLatency);
}

}  // namespace

void BiddingSdk::Initialize(std::string_view appId) {
    BiddingState& state = BiddingState::Get();
    // An empty id returns before any flag is set, so a later call can still start. The other two
    // flags keep a second start from being queued.
    if (appId.empty() || state.starting || state.initialized) return;
    state.appIdSet = true;
    state.starting = true;
    // With no latency set nothing is queued: the SDK stays in the starting state, and further
    // calls return at the check above.
    if (!state.initLatency) return;
    Deliver(
        [] {
            // The state is fetched again when the call runs, so the lambda holds no reference
            // across the delay.
            BiddingState& current = BiddingState::Get();
            current.starting = false;
            // From this point RefusalFor stops answering with the not-initialized error.
            current.initialized = true;
        },
        *state.initLatency);
}

void BiddingSdk::SetAdNetworkInfo(AdNetwork network) { BiddingState::Get().network = network; }

bool BiddingSdk::IsInitialized() { return BiddingState::Get().initialized; }

void BiddingSdk::RequestBanner(std::string slotId, AnswerCallback onAnswer) {
    Request("banner", std::move(slotId), kBannerWidth, kBannerHeight, std::move(onAnswer));
}

void BiddingSdk::RequestVideo(std::string slotId, int width, int height, AnswerCallback onAnswer) {
    Request("video", std::move(slotId), width, height, std::move(onAnswer));
}

void BiddingSdk::RequestBannerLevelPlay(std::string slotId, LevelPlayCallback onAnswer) {
    RequestLevelPlay("banner", std::move(slotId), std::move(onAnswer));
}

void BiddingSdk::RequestVideoLevelPlay(std::string slotId, bool rewarded, LevelPlayCallback onAnswer) {
    // The flag changes only the format name; both kinds follow the same path and carry no size.
    RequestLevelPlay(rewarded ? "rewarded" : "interstitial", std::move(slotId), std::move(onAnswer));
}

}  // namespace Sdks::Bidding
