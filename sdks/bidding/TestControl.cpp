/*
 * Sets and reads the state the bidding SDK works from, so a test can script its latencies, price
 * and failures and see what it was told. Nothing is kept here: each call goes straight to the
 * shared BiddingState or its group of pending calls.
 */
#include "sdks/bidding/TestControl.h"

#include <cmath>
#include <utility>

#include "runtime/Exception.h"
#include "sdks/bidding/BiddingState.h"

namespace Sdks::Bidding {

namespace {

using Internal::BiddingState;

// Throws before the caller's assignment takes place, so a refused value leaves the old one
// standing. NaN and infinity fail isfinite; zero passes.
double Checked(double value, const char* what) {
    if (!std::isfinite(value) || value < 0.0) {
        throw System::ArgumentException(std::string(what) + " must be finite and not negative");
    }
    return value;
}

}  // namespace

void TestControl::Reset() { BiddingState::Get().Reset(); }

void TestControl::SetInitLatency(std::optional<double> seconds) {
    // None skips the check and means that initialization never completes.
    BiddingState::Get().initLatency =
        seconds ? std::optional(Checked(*seconds, "The init latency")) : std::nullopt;
}

void TestControl::SetAnswerLatency(double seconds) {
    BiddingState::Get().answerLatency = Checked(seconds, "The answer latency");
}

void TestControl::SetPrice(double price) { BiddingState::Get().price = Checked(price, "The price"); }

void TestControl::FailNextRequests(int count, int code, std::string message) {
    BiddingState& state = BiddingState::Get();
    // Replaces what was left of an earlier count; zero or less cancels it.
    state.failCount = count > 0 ? count : 0;
    state.failCode = code;
    state.failMessage = std::move(message);
}

std::optional<double> TestControl::InitLatency() { return BiddingState::Get().initLatency; }

double TestControl::AnswerLatency() { return BiddingState::Get().answerLatency; }

double TestControl::Price() { return BiddingState::Get().price; }

int TestControl::FailuresLeft() { return BiddingState::Get().failCount; }

bool TestControl::IsAppIdSet() { return BiddingState::Get().appIdSet; }

std::optional<AdNetwork> TestControl::AdNetworkInfo() { return BiddingState::Get().network; }

std::vector<BidRequestRecord> TestControl::Requests() { return BiddingState::Get().requests; }

int TestControl::PendingCount() { return BiddingState::Calls().PendingCount(); }

}  // namespace Sdks::Bidding
