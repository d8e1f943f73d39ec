// A leaderboard ("high.php"). Arguments: game mode (0 for the rating list, else game type + 1) and
// the period (0 day, 1 week, 2 month; 0 with the rating list).
#pragma once

#include <string>

#include "game/server/DataRequestOf.h"
#include "game/server/LeaderboardData.h"
#include "runtime/TypeRegistration.h"

class LeaderboardRequest : public DataRequestOf<LeaderboardData> {
    RT_CLASS(LeaderboardRequest);

public:
    std::string Operation() override;
    Value ParseData(Value value) override;

protected:
    bool AnswerMustBeObject() const override { return true; }
};
