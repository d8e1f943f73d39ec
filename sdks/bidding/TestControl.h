// Test control of the bidding stand-in: latencies, failures and the price, and what the SDK was told.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sdks/bidding/AdNetwork.h"
#include "sdks/bidding/BidError.h"
#include "sdks/bidding/BidRequestRecord.h"

namespace Sdks::Bidding {

class TestControl {
public:
    TestControl() = delete;

    // Back to the defaults; answers still pending are dropped (they never run).
    static void Reset();

    // Seconds of real time until Initialize completes; none: it never does. Negative or non-finite:
    // ArgumentException, nothing changes.
    static void SetInitLatency(std::optional<double> seconds);
    static void SetAnswerLatency(double seconds);
    // The price of every later bid; negative or non-finite: ArgumentException.
    static void SetPrice(double price);
    // The next `count` requests (either form) fail with this error.
    static void FailNextRequests(int count = 1, int code = BidError::kNoBid, std::string message = "No bid");

    static std::optional<double> InitLatency();
    static double AnswerLatency();
    static double Price();
    static int FailuresLeft();

    static bool IsAppIdSet();
    static std::optional<AdNetwork> AdNetworkInfo();
    // The latest 1000 requests, oldest first.
    static std::vector<BidRequestRecord> Requests();
    // Answers and the init completion not yet delivered.
    static int PendingCount();
};

}  // namespace Sdks::Bidding
