/*
 * Converts colours between float channels and text, blends two colours, and registers the struct's
 * fields with the runtime type system. Parsing turns text into bytes from 0 to 255 and then into
 * floats, while writing takes each float back to a byte and prints two digits, so a parsed colour
 * is written back with the same bytes. The helpers hold no state, and their ASCII-only character
 * tests do not depend on the locale.
 */
#include "engine/math/Color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "runtime/TypeBuilder.h"

namespace Engine {

// The registration test compares the field names in this order, so it has to stay r, g, b, a.
RT_DEFINE_TYPE(Color, "Engine.Color", "Engine") {
    RT_FIELD(r);
    RT_FIELD(g);
    RT_FIELD(b);
    RT_FIELD(a);
}

namespace {

// Written out rather than std::nearbyint so that the result does not depend on the thread's
// floating-point rounding mode.
int ChannelByte(float channel) {
    if (!(channel > 0.0f)) return 0;  // also NaN
    // The cap comes before the cast to int below, because converting infinity or a float beyond
    // int's range is undefined.
    const float scaled = std::min(channel * 255.0f, 255.0f);
    const float whole = std::floor(scaled);
    const float fraction = scaled - whole;
    int value = static_cast<int>(whole);
    // On an exact tie only an odd value moves up: 0.5 scales to 127.5, 127 is odd, so the result
    // is 128, while 2.5 stays at 2. The result cannot pass 255, since a capped 255 has no
    // fraction.
    if (fraction > 0.5f || (fraction == 0.5f && value % 2 != 0)) ++value;
    return value;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is folded to lower case, so `lowerName` must be lower case already or it can never
// match.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerName) {
    if (text.size() != lowerName.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (AsciiLower(text[i]) != lowerName[i]) return false;
    }
    return true;
}

struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

// Names are lower case and values are 0xRRGGBB. The array size must equal the number of entries: a
// spare element would have an empty name, and empty text would then parse as black.
constexpr std::array<NamedColor, 23> namedColors{{
    {"black", 0x000000},   {"silver", 0xC0C0C0},   {"gray", 0x808080},      {"grey", 0x808080},
    {"white", 0xFFFFFF},   {"maroon", 0x800000},   {"red", 0xFF0000},       {"purple", 0x800080},
    {"fuchsia", 0xFF00FF}, {"magenta", 0xFF00FF},  {"green", 0x008000},     {"lime", 0x00FF00},
    {"olive", 0x808000},   {"yellow", 0xFFFF00},   {"navy", 0x000080},      {"blue", 0x0000FF},
    {"teal", 0x008080},    {"aqua", 0x00FFFF},     {"cyan", 0x00FFFF},      {"orange", 0xFFA500},
    {"brown", 0xA52A2A},   {"darkblue", 0x00008B}, {"lightblue", 0xADD8E6},
}};

constexpr float FromByte(std::uint32_t value) { return static_cast<float>(value) / 255.0f; }

}  // namespace

std::string Color::ToHexRGBA() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text(8, '0');
    const float channels[] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) {
        const int value = ChannelByte(channels[i]);
        // The value lies in 0 to 255, so both halves are valid indexes into the 16 digits: 128
        // gives 8 and 0.
        text[2 * i] = digits[value >> 4];
        text[2 * i + 1] = digits[value & 0xF];
    }
    return text;
}

std::optional<Color> Color::ParseHtml(std::string_view text) {
    // Names are compared before a '#' is removed, so "#red" matches no name and then fails as hex
    // on its 'r'.
    for (const NamedColor& named : namedColors) {
        if (EqualsIgnoringCase(text, named.name)) {
            return Color{FromByte(named.rgb >> 16), FromByte((named.rgb >> 8) & 0xFF),
                         FromByte(named.rgb & 0xFF), 1.0f};
        }
    }
    // Only one '#' is dropped: "##F00" leaves "#F00", whose length is accepted but whose first
    // character is no digit.
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    const std::size_t length = text.size();
    if (length != 3 && length != 4 && length != 6 && length != 8) return std::nullopt;
    const bool shortForm = length <= 4;
    // Alpha starts at 255, so the forms without an alpha part come out opaque.
    std::uint32_t channels[4] = {0, 0, 0, 255};
    const std::size_t count = shortForm ? length : length / 2;
    for (std::size_t i = 0; i < count; ++i) {
        if (shortForm) {
            const int digit = HexDigit(text[i]);
            if (digit < 0) return std::nullopt;
            // Multiplying by 17 repeats the digit: 8 becomes 136, which is 0x88.
            channels[i] = static_cast<std::uint32_t>(digit) * 17;
        } else {
            const int high = HexDigit(text[2 * i]);
            const int low = HexDigit(text[2 * i + 1]);
            if (high < 0 || low < 0) return std::nullopt;
            channels[i] = static_cast<std::uint32_t>(high * 16 + low);
        }
    }
    return Color{FromByte(channels[0]), FromByte(channels[1]), FromByte(channels[2]), FromByte(channels[3])};
}

Color Color::Lerp(Color from, Color to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return from + (to - from) * t;
}

}  // namespace Engine
