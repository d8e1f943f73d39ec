// Sends the stored achievement and statistics counts and receives the merged ones
// ("syncAchievements.php", answered as plain text "a|a|...,s|s|..."). Arguments: the two count texts.
#pragma once

#include <string>

#include "game/server/DataRequestOf.h"
#include "game/server/UserAchievementsData.h"
#include "runtime/TypeRegistration.h"

class UserAchievementsRequest : public DataRequestOf<UserAchievementsData> {
    RT_CLASS(UserAchievementsRequest);

public:
    std::string Operation() override;
    Value ParseData(Value value) override;
};
