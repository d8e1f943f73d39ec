// What a rewarded ad grants when it has been watched to the end.
#pragma once

#include <string>

namespace Sdks::Mediation {

struct Reward {
    std::string label;
    int amount = 0;
};

}  // namespace Sdks::Mediation
