// The current round of the language ("info.php"): its id, board, words and seconds left. Sent by the
// online lobby and, late in a round, by the results popup for the next one.
#pragma once

#include <string>

#include "game/round/GameInfoData.h"
#include "game/server/DataRequestOf.h"
#include "runtime/TypeRegistration.h"

class GameInfoRequest : public DataRequestOf<GameInfoData> {
    RT_CLASS(GameInfoRequest);

public:
    std::string Operation() override;
    // A round whose id, board or time is of the wrong JSON kind is refused rather than read as "" or 0.
    Value ParseData(Value value) override;

protected:
    bool AnswerMustBeObject() const override { return true; }
};
