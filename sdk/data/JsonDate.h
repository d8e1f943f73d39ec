// A date field written as its text in `_format` (invariant culture) and read back exactly with it, in
// place of the 64-bit binary form.
#pragma once

#include <string>

namespace Zorv::Ostrel::Tools {

struct JsonDate {
    std::string _format;
};

}  // namespace Zorv::Ostrel::Tools
