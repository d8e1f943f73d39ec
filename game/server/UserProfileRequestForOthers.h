// Another player's profile ("getProfile.php" sent with that player's id); nothing is stored. Set
// `userID` before Request.
#pragma once

#include <string>

#include "game/server/DataRequestOf.h"
#include "game/server/UserProfileData.h"
#include "runtime/TypeRegistration.h"

class UserProfileRequestForOthers : public DataRequestOf<UserProfileData> {
    RT_CLASS(UserProfileRequestForOthers);

public:
    // The other player's id, sent as udid and nudid.
    std::string userID;

    std::string Operation() override;
    std::string GetUserID() override;

protected:
    bool AnswerMustBeObject() const override { return true; }
};
