// What the remote table says of one user property: whether it is set in the analytics SDK, whether a
// change sends "UP_changed_<name>", and which events (names or '*' patterns) carry it as "UP_<name>".
#pragma once

#include <string>
#include <vector>

#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::GameData::Internal {

class UserPropertyConfig {
    RT_CLASS(UserPropertyConfig);

public:
    bool isProperty = false;
    bool logChanges = false;
    std::vector<std::string> targetEvents;
};

}  // namespace Zorv::Ostrel::GameData::Internal
