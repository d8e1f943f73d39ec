// A record the JSON reader builds through the registered constructor that takes these fields, in order.
#pragma once

#include <string>
#include <vector>

namespace Zorv::Ostrel::Tools {

struct JsonCustomConstruction {
    std::vector<std::string> fieldNames;
};

}  // namespace Zorv::Ostrel::Tools
