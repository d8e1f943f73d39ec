// Composite and numeric format strings from outside: the input used as a composite format with a few
// fixed arguments and as a numeric format for integers and floating point must never crash, read past
// the format or allocate without bound; FormatException is the only acceptable failure.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "runtime/NumberFormat.h"

namespace {

template <class Call>
void IgnoringFormatErrors(Call call) {
    try {
        call();
    } catch (const System::FormatException&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string format(reinterpret_cast<const char*>(data), size);
    namespace Number = System::Number;
    IgnoringFormatErrors([&] { (void)System::Format(format, 42, -2.675, "text", true, 0.1f); });
    IgnoringFormatErrors([&] { (void)Number::ToString(-1234567, format); });
    IgnoringFormatErrors([&] { (void)Number::ToString(std::uint64_t{18446744073709551615u}, format); });
    IgnoringFormatErrors([&] { (void)Number::ToString(std::int8_t{-128}, format); });
    IgnoringFormatErrors([&] { (void)Number::ToString(0, format); });
    IgnoringFormatErrors([&] { (void)Number::ToString(2.675, format); });
    IgnoringFormatErrors([&] { (void)Number::ToString(-1.7976931348623157e308, format); });
    IgnoringFormatErrors([&] { (void)Number::ToString(5e-324, format); });
    IgnoringFormatErrors([&] { (void)Number::ToString(-0.0, format); });
    IgnoringFormatErrors([&] { (void)Number::ToString(0.1f, format); });
    return 0;
}
