// The shortest decimal digits that read back as a given double, with the closest such digits when
// several qualify (ties to an even last digit): the digit search behind the formatters' round-trip text.
#pragma once

#include <cstdint>

namespace System::Number::detail {

struct ShortestDecimal {
    // Significant digits without trailing zeros; the value is digits * 10^exponent.
    std::uint64_t digits = 0;
    int exponent = 0;
};

// For a finite, non-zero magnitude (the sign is ignored).
ShortestDecimal ShortestDigits(double value) noexcept;

}  // namespace System::Number::detail
