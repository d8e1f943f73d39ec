// The answer of "udidsave.php": whether the new nickname was taken on.
#pragma once

#include "runtime/TypeRegistration.h"

class NickChangeResultData {
    RT_CLASS(NickChangeResultData);

public:
    bool success = false;
};
