// Asks the server to rate the player's last round by place when its results gave none
// ("setRating.php"). Argument: (place - 1) / players, 0..1, as a double. The answer is not read.
#pragma once

#include <string>

#include "game/server/DataRequestOf.h"
#include "game/server/SetRatingData.h"
#include "runtime/TypeRegistration.h"

class SetRatingRequest : public DataRequestOf<SetRatingData> {
    RT_CLASS(SetRatingRequest);

public:
    std::string Operation() override;
};
