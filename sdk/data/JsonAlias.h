// A field's JSON member name in place of the field name. The reader tries the field name first.
#pragma once

#include <string>

namespace Zorv::Ostrel::Tools {

struct JsonAlias {
    std::string _replacement;
};

}  // namespace Zorv::Ostrel::Tools
