/*
 * Checks the text KeyText gives for strings, booleans, numbers, characters and enums, and its
 * fallback to the type name.
 */
#include "runtime/KeyText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace System {
namespace {

// Its ToString member supplies the text, unlike Plain, which has none.
struct Named {
    std::string ToString() const { return "named thing"; }
};
struct Plain {};
enum class Color : uint8_t { Red = 2 };

TEST(KeyText, WritesEachKindInvariantly) {
    EXPECT_EQ(KeyText(std::string("text")), "text");
    EXPECT_EQ(KeyText("literal"), "literal");
    EXPECT_EQ(KeyText(std::string_view("view")), "view");
    EXPECT_EQ(KeyText(true), "True");
    EXPECT_EQ(KeyText(false), "False");
    EXPECT_EQ(KeyText(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    // Byte-sized integers are written as numbers, not as characters.
    EXPECT_EQ(KeyText(uint8_t{200}), "200");
    EXPECT_EQ(KeyText(int8_t{-5}), "-5");
    EXPECT_EQ(KeyText('x'), "x");
    EXPECT_EQ(KeyText(U'\u00e9'), "\xC3\xA9");
    // A lone surrogate has no UTF-8 encoding, so U+FFFD is written instead.
    EXPECT_EQ(KeyText(char32_t{0xD800}), "\xEF\xBF\xBD");
    EXPECT_EQ(KeyText(0.1), "0.1");
    // A float keeps its own short form; widened to double it would show extra digits.
    EXPECT_EQ(KeyText(0.1f), "0.1");
    EXPECT_EQ(KeyText(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(KeyText(-std::numeric_limits<double>::infinity()), "-Infinity");
    EXPECT_EQ(KeyText(Color::Red), "2");
    EXPECT_EQ(KeyText(Named{}), "named thing");
    EXPECT_NE(KeyText(Plain{}).find("Plain"), std::string::npos);
}

}  // namespace
}  // namespace System
