// Looks up the id of the player's account in the old app by its nickname ("getudid.php").
// Argument: that nickname.
#pragma once

#include <string>

#include "game/server/DataRequestOf.h"
#include "game/server/UDIDRetrieveData.h"
#include "runtime/TypeRegistration.h"

class UDIDRetrieveRequest : public DataRequestOf<UDIDRetrieveData> {
    RT_CLASS(UDIDRetrieveRequest);

public:
    std::string Operation() override;

protected:
    bool AnswerMustBeObject() const override { return true; }
};
