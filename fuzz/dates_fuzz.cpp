// Date formats and exact parsing on arbitrary input. The first byte picks the parse styles, the bytes up
// to the first line break are the format, the rest is the text. Formatting must not crash (a
// FormatException is a valid answer); whatever parses must survive a round trip through "o".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/Clock.h"
#include "runtime/DateTime.h"
#include "runtime/Exception.h"

namespace {

using System::DateTime;
using System::DateTimeStyles;

constexpr DateTimeStyles kStyles[] = {
    DateTimeStyles::None,
    DateTimeStyles::RoundtripKind,
    DateTimeStyles::AdjustToUniversal,
    DateTimeStyles::AssumeLocal,
    DateTimeStyles::AssumeUniversal,
    DateTimeStyles::AllowWhiteSpaces,
    DateTimeStyles::NoCurrentDateDefault | DateTimeStyles::RoundtripKind,
    DateTimeStyles::AssumeUniversal | DateTimeStyles::AdjustToUniversal,
};

void CheckRoundTrip(DateTime parsed) {
    std::string text = parsed.ToString("o");
    DateTime back = DateTime::ParseExact(text, "o", DateTimeStyles::RoundtripKind);
    if (back.Ticks() != parsed.Ticks() || back.Kind() != parsed.Kind()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A fixed zone and clock keep runs repeatable; both live for the whole process.
    System::Clock::SetLocalZone(System::TimeZone::Fixed(System::TimeSpan(3, 0, 0)));
    System::Clock::SetSource(
        std::make_shared<System::ManualClock>(DateTime(2024, 6, 1, 22, 0, 0, System::DateTimeKind::Utc)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    DateTimeStyles styles = kStyles[data[0] % (sizeof kStyles / sizeof kStyles[0])];
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t split = input.find('\n');
    std::string_view format = input.substr(0, split);
    std::string_view text = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    static const DateTime kFixed =
        DateTime(2024, 2, 29, 13, 45, 30, 123, System::DateTimeKind::Local).AddTicks(4567);
    try {
        (void)kFixed.ToString(format);
        (void)DateTime::SpecifyKind(kFixed, System::DateTimeKind::Utc).ToString(format);
    } catch (const System::FormatException&) {
    }

    DateTime parsed;
    if (DateTime::TryParseExact(text, format, parsed, styles)) CheckRoundTrip(parsed);
    if (DateTime::TryParse(text, parsed, styles)) CheckRoundTrip(parsed);
    try {
        CheckRoundTrip(DateTime::ParseExact(text, format, styles));
    } catch (const System::FormatException&) {
    }
    return 0;
}
