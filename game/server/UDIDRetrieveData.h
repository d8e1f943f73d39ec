// The answer of "getudid.php": whether the server knows a player of the old app by that nickname,
// and that player's id.
#pragma once

#include <string>

#include "runtime/TypeRegistration.h"

class UDIDRetrieveData {
    RT_CLASS(UDIDRetrieveData);

public:
    bool status = false;
    std::string udid;
};
