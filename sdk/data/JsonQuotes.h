// A primitive field the JSON writer puts inside double quotes ("5" for 5).
#pragma once

namespace Zorv::Ostrel::Tools {

struct JsonQuotes {};

}  // namespace Zorv::Ostrel::Tools
