/*
 * Turns fault texts into rules and decides which fault, if any, a request meets. Parse checks one
 * text and builds a rule without touching a plan. A plan keeps its rules, a random rate and a
 * generator behind one mutex, so calls from several threads do not mix. Next tries the rules first
 * and falls back on the rate when none applies.
 */
#include "tools/game_server/FaultPlan.h"

#include <algorithm>

#include "tools/game_server/RequestParser.h"

namespace StandIn {

std::optional<FaultRule> FaultRule::Parse(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& reason) -> std::optional<FaultRule> {
        if (error) *error = reason;
        return std::nullopt;
    };
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Empty pieces are kept: "*:" gives two parts with an empty kind, which is refused further
    // down as unknown.
    while (true) {
        auto colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string_view::npos ? colon : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (parts.size() < 2 || parts.size() > 3) return fail("expected OP:KIND[:N]");
    FaultRule rule;
    rule.operation = std::string(parts[0]);
    if (rule.operation != "*" && !RequestParser::ParametersOf(rule.operation))
        return fail("unknown operation \"" + rule.operation + "\"");
    std::string_view kind = parts[1];
    if (kind == "hold") {
        rule.kind = FaultKind::Hold;
    } else if (kind == "500") {
        rule.kind = FaultKind::Status500;
    } else if (kind == "truncated") {
        rule.kind = FaultKind::Truncated;
    } else if (kind == "short") {
        rule.kind = FaultKind::Short;
    } else if (kind == "malformed") {
        rule.kind = FaultKind::Malformed;
    } else if (kind == "malformed=types") {
        rule.kind = FaultKind::MalformedTypes;
    } else if (kind.substr(0, 5) == "slow=") {
        auto seconds = RequestParser::ParseDouble(kind.substr(5));
        if (!seconds || *seconds < 0 || *seconds > 3600) return fail("slow=S needs seconds 0..3600");
        rule.kind = FaultKind::Slow;
        rule.slowSeconds = *seconds;
    } else {
        return fail("unknown kind \"" + std::string(kind) +
                    "\" (hold, 500, truncated, short, malformed, malformed=types, slow=S)");
    }
    if (parts.size() == 3) {
        auto count = RequestParser::ParseInt32(parts[2]);
        if (!count || *count < 1) return fail("N must be a whole number of at least 1");
        rule.remaining = *count;
    }
    return rule;
}

void FaultPlan::Add(const FaultRule& rule) {
    std::lock_guard lock(mutex_);
    rules_.push_back(rule);
}

void FaultPlan::SetRate(double probability, std::uint64_t seed) {
    std::lock_guard lock(mutex_);
    rate_ = std::clamp(probability, 0.0, 1.0);
    // Seeding here restarts the sequence, so the same seed gives the same draws for the same run
    // of requests.
    random_.seed(seed);
}

void FaultPlan::Clear() {
    std::lock_guard lock(mutex_);
    rules_.clear();
    rate_ = 0;
}

std::optional<FaultRule> FaultPlan::Next(const std::string& operation) {
    std::lock_guard lock(mutex_);
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        if (it->operation != "*" && it->operation != operation) continue;
        FaultRule chosen = *it;
        // The copy above comes first because erasing invalidates the iterator. With 2 left, the
        // first match leaves 1 and the second reaches 0 and removes the rule; a rule without a
        // count stays.
        if (it->remaining && --*it->remaining <= 0) rules_.erase(it);
        return chosen;
    }
    // No number is drawn when a rule applied or the rate is 0. Draws lie in [0, 1), so a rate of 1
    // hits each time.
    if (rate_ > 0) {
        // The top 53 bits as a fraction: the same draws on every standard library.
        double draw = static_cast<double>(random_() >> 11) * (1.0 / 9007199254740992.0);
        if (draw < rate_) return FaultRule{"*", FaultKind::Status500, 0, std::nullopt};
    }
    return std::nullopt;
}

}  // namespace StandIn
