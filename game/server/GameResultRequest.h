// The ranked results of one round and game mode ("resultv2.php"). Arguments: game id (text), game
// type + 1.
#pragma once

#include <string>

#include "game/server/DataRequestOf.h"
#include "game/server/GameResultData.h"
#include "runtime/TypeRegistration.h"

class GameResultRequest : public DataRequestOf<GameResultData> {
    RT_CLASS(GameResultRequest);

public:
    std::string Operation() override;
    Value ParseData(Value value) override;

protected:
    bool AnswerMustBeObject() const override { return true; }
};
