/*
 * Passes the given id and verified flag to the registered listeners through SafeInvoke.
 */
#include "sdk/cloud/UserIdentification.h"

#include "sdk/core/ListenerControlExtensions.h"

void UserIdentification::RaiseUserIdForTests(const std::string& id, bool verified) {
    Zorv::Ostrel::Tools::Internal::ListenerControlExtensions::SafeInvoke(_OnUserIdReceived, id, verified);
}
