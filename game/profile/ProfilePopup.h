// The player's profile popup. A submitted round raises UpdateNeeded, so the popup fetches the profile
// anew the next time it opens rather than showing the level and experience it read before the round.
#pragma once

class ProfilePopup {
public:
    static inline bool UpdateNeeded = false;
};
