// The player's own profile ("getProfile.php"), stored for the current language before the caller
// sees it. An answer that lacks a stored member or holds one of the wrong JSON kind fails and stores
// nothing.
#pragma once

#include <string>

#include "game/server/DataRequestOf.h"
#include "game/server/UserProfileData.h"
#include "runtime/TypeRegistration.h"

class UserProfileRequest : public DataRequestOf<UserProfileData> {
    RT_CLASS(UserProfileRequest);

public:
    std::string Operation() override;
    Value ParseData(Value value) override;

protected:
    bool AnswerMustBeObject() const override { return true; }
};
