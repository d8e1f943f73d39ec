// The day of the week with the platform's numbering (Sunday 0 to Saturday 6) and English names.
#pragma once

#include <string>
#include <string_view>

#include "runtime/TypeRegistration.h"

namespace System {

enum class DayOfWeek : int { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };
RT_ENUM(DayOfWeek);

// "Sunday" ... "Saturday"; a value outside the enumeration gives its number, as enum text does.
std::string ToString(DayOfWeek day);

// The invariant names, indexed by the enumeration's value.
inline constexpr std::string_view kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
inline constexpr std::string_view kAbbreviatedDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

}  // namespace System
