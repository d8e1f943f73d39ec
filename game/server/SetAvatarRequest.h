// Stores the player's chosen avatar on the server ("setAvatar.php"). Argument: the avatar id (text).
// The answer is not read.
#pragma once

#include <string>

#include "game/server/DataRequestOf.h"
#include "game/server/SetAvatarData.h"
#include "runtime/TypeRegistration.h"

class SetAvatarRequest : public DataRequestOf<SetAvatarData> {
    RT_CLASS(SetAvatarRequest);

public:
    std::string Operation() override;
};
