// What the profile screen shows: another player's profile by id, or the player's own when the id is
// empty.
#pragma once

#include <string>

struct ProfilePopupModel {
    std::string otherUserID;
};
