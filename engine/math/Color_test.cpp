/*
 * Checks colour parsing, hex output and arithmetic, mostly with tables of inputs and expected
 * text. The parse table writes each parsed colour back to hex, so it exercises both directions at
 * once. Separate tests compare the float channels directly and cover rounding, clamping and
 * blending.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace Engine {
namespace {

struct ParseCase {
    std::string text;
    std::optional<std::string> hex;  // the parsed colour written back; nullopt: no colour
};

TEST(Color, ParseHtmlTable) {
    // The rejected rows fail for different reasons: "#12345" has five digits, while "#FF00 0" has
    // an accepted length of six and fails on the space.
    const ParseCase table[] = {
        {"red", "FF0000FF"},          {"RED", "FF0000FF"},       {"LightBlue", "ADD8E6FF"},
        {"grey", "808080FF"},         {"Magenta", "FF00FFFF"},   {"cyan", "00FFFFFF"},
        {"orange", "FFA500FF"},       {"darkblue", "00008BFF"},  {"#F00", "FF0000FF"},
        {"f00", "FF0000FF"},          {"#F008", "FF000088"},     {"FF0000", "FF0000FF"},
        {"#FF0000FF", "FF0000FF"},    {"#ff000080", "FF000080"}, {"#12345", std::nullopt},
        {"nonsense", std::nullopt},   {"", std::nullopt},        {"#", std::nullopt},
        {"##F00", std::nullopt},      {"#GG0000", std::nullopt}, {"#FF00 0", std::nullopt},
        {"#red", std::nullopt},       {" red", std::nullopt},    {"#1234567", std::nullopt},
        {"#123456789", std::nullopt},
    };
    for (const ParseCase& row : table) {
        SCOPED_TRACE(row.text);
        const std::optional<Color> parsed = Color::ParseHtml(row.text);
        // The assertion ends the test on a mismatch, so `row.hex` is only dereferenced below when
        // it holds a value.
        ASSERT_EQ(parsed.has_value(), row.hex.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->ToHexRGBA(), *row.hex);
        }
    }
}

TEST(Color, ParsedChannelsAreBytesOver255) {
    // Four different bytes are used, so a swapped pair of channels would show.
    const std::optional<Color> color = Color::ParseHtml("#33669980");
    ASSERT_TRUE(color);
    EXPECT_FLOAT_EQ(color->r, 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(color->g, 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(color->b, 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(color->a, 0x80 / 255.0f);
    // Exact equality works here because 255 / 255 is exactly 1.
    EXPECT_EQ(Color::ParseHtml("white"), Color::White());
}

struct HexCase {
    float channel;
    const char* pair;
};

TEST(Color, HexRoundsHalfToEvenAndClamps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // The rows for 1.5 and 2.5 both expect 02, one tie going up and the other down. 0.1 scales to
    // about 25.5 and becomes 26, or 1A.
    const HexCase table[] = {
        {1.2f, "FF"}, {-0.1f, "00"},    {0.5f, "80"},  // 127.5 goes to the even 128
        {1.0f, "FF"}, {0.0f, "00"},     {1.5f / 255.0f, "02"}, {2.5f / 255.0f, "02"},
        {0.1f, "1A"}, {infinity, "FF"}, {-infinity, "00"},     {nan, "00"},
    };
    for (const HexCase& row : table) {
        SCOPED_TRACE(row.channel);
        const std::string expected = std::string(row.pair) + "00" + "00" + "00";
        EXPECT_EQ((Color{row.channel, 0.0f, 0.0f, 0.0f}).ToHexRGBA(), expected);
        // The same value is tried in alpha, whose pair starts at index 6, to show that the last
        // channel follows the same rule as the first.
        EXPECT_EQ((Color{0.0f, 0.0f, 0.0f, row.channel}).ToHexRGBA().substr(6), row.pair);
    }
    // 0.2 * 255 is 51, or 33 in hex, and 0.6 * 255 is 153, or 99.
    EXPECT_EQ((Color{0.0f, 1.0f, 0.2f, 0.6f}).ToHexRGBA(), "00FF3399");
}

TEST(Color, ArithmeticIsPerChannel) {
    const Color a{0.2f, 0.4f, 0.6f, 0.8f};
    const Color b{0.5f, 0.5f, 0.5f, 0.5f};
    // Factors of 0.5 and 2 change only a float's exponent, so these results can be compared
    // exactly.
    EXPECT_EQ(a * b, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(a * 2.0f, (Color{0.4f, 0.8f, 1.2f, 1.6f}));
    // Alpha is 1 at both ends and so stays 1 halfway; the next line passes t = 3, which is clamped
    // to 1 and gives the end colour.
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), (Color{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 3.0f), Color::White());
}

}  // namespace
}  // namespace Engine
