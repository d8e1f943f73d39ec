// Number parsing with every style: never crashes or reads past the text, and every double (and float)
// that parses prints text that parses back to the same value, NaN staying NaN and -0 staying -0.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/Number.h"

namespace {

using System::NumberStyles;
namespace Number = System::Number;

constexpr NumberStyles IntegerStyles[] = {
    NumberStyles::None,
    NumberStyles::AllowLeadingWhite,
    NumberStyles::AllowTrailingWhite,
    NumberStyles::AllowLeadingSign,
    NumberStyles::AllowTrailingSign,
    NumberStyles::AllowParentheses,
    NumberStyles::AllowDecimalPoint,
    NumberStyles::AllowThousands,
    NumberStyles::AllowExponent,
    NumberStyles::AllowCurrencySymbol,
    NumberStyles::Integer,
    NumberStyles::Number,
    NumberStyles::Float,
    NumberStyles::Float | NumberStyles::AllowThousands,
    NumberStyles::Currency,
    NumberStyles::Any,
    NumberStyles::AllowHexSpecifier,
    NumberStyles::HexNumber,
};

template <class T>
bool SameBits(T a, T b) {
    if (std::isnan(a)) return std::isnan(b);
    return std::bit_cast<std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>>(a) ==
           std::bit_cast<std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>>(b);
}

template <class T>
void CheckFloatingRoundTrip(std::string_view text, NumberStyles style) {
    T value{};
    if (!Number::TryParse(text, value, style)) return;
    const std::string printed = Number::ToString(value);
    T back{};
    if (!Number::TryParse(printed, back) || !SameBits(value, back)) std::abort();
}

template <class T>
void CheckIntegerRoundTrip(std::string_view text, NumberStyles style) {
    T value{};
    if (!Number::TryParse(text, value, style)) return;
    if (Number::Parse<T>(Number::ToString(value)) != value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly `size` bytes, so that any read past the text is caught.
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const NumberStyles style : IntegerStyles) {
        CheckIntegerRoundTrip<std::int32_t>(text, style);
        CheckIntegerRoundTrip<std::int64_t>(text, style);
        CheckIntegerRoundTrip<std::uint8_t>(text, style);
        if (!System::HasAny(style, NumberStyles::AllowHexSpecifier)) {
            CheckFloatingRoundTrip<double>(text, style);
            CheckFloatingRoundTrip<float>(text, style);
        }
    }
    return 0;
}
