// The user-id facade. For now whether the id is still being resolved, which holds the game's loader, and
// the user-id listeners (id, verified); nothing resolves an id yet, so nothing raises them.
#pragma once

#include <string>

#include "runtime/Action.h"
#include "runtime/Chain.h"

class UserIdentification {
public:
    using UserIdListener = System::Action<std::string, bool>;

    UserIdentification() = delete;

    static bool IsRequesting() { return false; }

    static void AddUserIDListener(const UserIdListener& listener) { _OnUserIdReceived.Add(listener); }
    static void RemoveUserIDListener(const UserIdListener& listener) { _OnUserIdReceived.Remove(listener); }

    // For tests: a report as the identification work will send it.
    static void RaiseUserIdForTests(const std::string& id, bool verified);
    static void ResetForTests() { _OnUserIdReceived = {}; }

private:
    static inline System::Chain<UserIdListener> _OnUserIdReceived;
};
