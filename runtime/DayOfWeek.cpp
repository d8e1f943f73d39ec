/*
 * Turns a day into text by table lookup.
 */
#include "runtime/DayOfWeek.h"

namespace System {

std::string ToString(DayOfWeek day) {
    int index = static_cast<int>(day);
    // Both bounds matter: -1 or 7 would index outside kDayNames.
    if (index >= 0 && index < 7) return std::string(kDayNames[index]);
    return std::to_string(index);
}

}  // namespace System
