// Which injected fault, if any, the next request of an operation meets: rules in the order they were
// added, each counting down the requests it still applies to, then an optional random share of 500s.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tools/game_server/GameServer.h"

namespace StandIn {

class FaultPlan {
public:
    void Add(const FaultRule& rule);
    void SetRate(double probability, std::uint64_t seed);
    void Clear();
    // The fault for one request of `operation`; a counted rule that applies is used up by one.
    std::optional<FaultRule> Next(const std::string& operation);

private:
    std::mutex mutex_;
    std::vector<FaultRule> rules_;
    double rate_ = 0;
    std::mt19937_64 random_;
};

}  // namespace StandIn
