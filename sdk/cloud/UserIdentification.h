// The user-id facade. For now only whether the id is still being resolved, which holds the game's
// loader; nothing resolves it yet.
#pragma once

class UserIdentification {
public:
    UserIdentification() = delete;

    static bool IsRequesting() { return false; }
};
