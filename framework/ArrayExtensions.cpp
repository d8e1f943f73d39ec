/*
 * Cuts texts by characters rather than bytes, and supplies the seed for a shuffle that was given
 * -1.
 */
#include "framework/ArrayExtensions.h"

#include "runtime/DateTime.h"
#include "runtime/Text.h"

namespace Zorv::Tovak::Tools {

std::string ArrayExtensions::CutFromEnd(const std::string& original, int count) {
    // Comes before the range test, so an empty text accepts whatever count is given.
    if (original.empty()) return original;
    const int length = System::Text::Length(original);
    if (count < 0 || count > length) throw System::ArgumentOutOfRangeException("count");
    return System::Text::Substring(original, 0, length - count);
}

// At hour 14, second 30 and millisecond 500 the seed is 14 x 30 x 500 = 210000.
std::int32_t ArrayExtensions::ClockSeed() {
    const auto hour = static_cast<std::uint32_t>(System::DateTime::Now().Hour());
    const auto second = static_cast<std::uint32_t>(System::DateTime::Now().Second());
    const auto millisecond = static_cast<std::uint32_t>(System::DateTime::Now().Millisecond());
    // Wraps like the 32-bit product it stands for.
    return static_cast<std::int32_t>(hour * second * millisecond);
}

}  // namespace Zorv::Tovak::Tools
