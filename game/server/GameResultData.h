// The answer of "resultv2.php": the round's totals and its ranked rows. Both members start filled, so
// an answer without them reads as an empty result rather than a missing one.
#pragma once

#include <memory>
#include <vector>

#include "game/server/GameResultStats.h"
#include "game/server/GameResultUserData.h"
#include "runtime/TypeRegistration.h"

class GameResultData {
    RT_CLASS(GameResultData);

public:
    std::shared_ptr<GameResultStats> stats = std::make_shared<GameResultStats>();
    std::vector<std::shared_ptr<GameResultUserData>> results;
};
