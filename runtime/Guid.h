// A 128-bit identifier with the platform's text forms, byte layout and ordering. NewGuid makes random
// (version 4) ones from the operating system's random source, fit for ids that act as credentials.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "runtime/TypeRegistration.h"

namespace System {

class Guid {
    RT_STRUCT(Guid);

public:
    // All zero, as a default-constructed Guid.
    static const Guid Empty;

    constexpr Guid() = default;
    // The fields as the text shows them: "aaaaaaaa-bbbb-cccc-dd ee-ff gg hh ii jj kk".
    constexpr Guid(std::uint32_t a, std::uint16_t b, std::uint16_t c, std::uint8_t d, std::uint8_t e,
                   std::uint8_t f, std::uint8_t g, std::uint8_t h, std::uint8_t i, std::uint8_t j,
                   std::uint8_t k)
        : _a(a), _b(b), _c(c), _d{d, e, f, g, h, i, j, k} {}
    // The 16-byte form that ToByteArray writes.
    explicit Guid(std::span<const std::uint8_t, 16> bytes);
    // As above from a span of any size: ArgumentException unless it holds exactly 16 bytes.
    static Guid FromBytes(std::span<const std::uint8_t> bytes);

    // Version 4 (random). Throws IOException when the system's random source cannot be read, rather
    // than falling back to anything guessable.
    static Guid NewGuid();

    // Any of the forms D, N, B and P in any letter case, with white space around it allowed.
    // FormatException on anything else.
    static Guid Parse(std::string_view text);
    // On failure the result is Empty, as the platform leaves it.
    static bool TryParse(std::string_view text, Guid& result);
    // Only the form the format names ("D", "N", "B", "P", either case).
    static Guid ParseExact(std::string_view text, std::string_view format);
    static bool TryParseExact(std::string_view text, std::string_view format, Guid& result);

    // Lower-case text: "D" (the default, also for an empty format) 8-4-4-4-12 digits with dashes, "N" the 32
    // digits alone, "B" D in braces, "P" D in parentheses; either letter case. FormatException otherwise.
    std::string ToString(std::string_view format = "D") const;

    // The platform's layout: the first three fields little-endian, then the last eight bytes in order.
    std::array<std::uint8_t, 16> ToByteArray() const;

    // The platform's value (the four 32-bit words of the byte form XORed). Use std::hash for tables
    // of ids that come from outside: it mixes every bit.
    std::int32_t GetHashCode() const;

    friend constexpr bool operator==(const Guid&, const Guid&) = default;
    // Field by field, unsigned, as the platform's CompareTo (so in the order of the text, not the bytes).
    friend constexpr std::strong_ordering operator<=>(const Guid&, const Guid&) = default;

private:
    std::uint32_t _a = 0;
    std::uint16_t _b = 0;
    std::uint16_t _c = 0;
    std::array<std::uint8_t, 8> _d{};
};

inline constexpr Guid Guid::Empty{};

// Writes the "D" form.
std::ostream& operator<<(std::ostream& stream, const Guid& guid);

}  // namespace System

template <>
struct std::hash<System::Guid> {
    std::size_t operator()(const System::Guid& guid) const noexcept;
};
