// A field the JSON codec never writes and never sets.
#pragma once

namespace Zorv::Ostrel::Tools {

struct JsonIgnore {};

}  // namespace Zorv::Ostrel::Tools
