// How much the SDK's log lets through: a higher level writes more.
#pragma once

#include <cstdint>

namespace Zorv::Ostrel::Core {

enum class LogLevel : std::int32_t { Suppress = 0, Error = 1, Warning = 2, Info = 3 };

}  // namespace Zorv::Ostrel::Core
