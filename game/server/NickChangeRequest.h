// Claims a new nickname ("udidsave.php"). Argument: the nickname as typed. The answer's `success` is
// kept when the server sends it (false: the name is taken) and true when it sends none.
#pragma once

#include <string>

#include "game/server/DataRequestOf.h"
#include "game/server/NickChangeResultData.h"
#include "runtime/TypeRegistration.h"

class NickChangeRequest : public DataRequestOf<NickChangeResultData> {
    RT_CLASS(NickChangeRequest);

public:
    std::string Operation() override;
    Value ParseData(Value value) override;
};
