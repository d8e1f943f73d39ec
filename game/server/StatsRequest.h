// How many players the server saw lately ("stat.php", a plain-text count), for the online lobby.
#pragma once

#include <string>

#include "game/server/DataRequestOf.h"
#include "game/server/StatsData.h"
#include "runtime/TypeRegistration.h"

class StatsRequest : public DataRequestOf<StatsData> {
    RT_CLASS(StatsRequest);

public:
    std::string Operation() override;
    Value ParseData(Value value) override;
};
