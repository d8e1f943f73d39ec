/*
 * Pins down how numbers become text and text becomes numbers, mostly with literal expectations
 * and, for floating point, also with random round trips. Parsing is checked through two entries:
 * TryParse reports bad text by returning false and zeroing its result, while Parse throws, and the
 * exception type separates malformed text from an integer out of range. Integer rows go through
 * ExpectInt32, which runs both entries on the same text. Floating-point text out of range is no
 * failure but becomes infinity or zero. A style the target type cannot use throws from either
 * entry.
 */
#include "runtime/Number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "runtime/Exception.h"

namespace System {
namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(NumberTest, DoubleTextUsesShortestDigitsInTheGeneralLayout) {
    // The limits of the fixed form show in pairs. 1e15 needs 16 integer places for one significant
    // digit and takes an exponent, while 123456789012345 needs 15 and is written out; 0.0001 is
    // still written out, 1e-05 is not.
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0.5, "0.5"},
        {1e15, "1E+15"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1234567890123456"},  // 16 digits: the digit count, not 15, is the limit
        {1e16, "1E+16"},
        {1e-05, "1E-05"},
        {0.0001, "0.0001"},
        {0.00015, "0.00015"},
        {-0.0, "-0"},
        {0.0, "0"},
        {NaN, "NaN"},
        {Infinity, "Infinity"},
        {-Infinity, "-Infinity"},
        {-60.0, "-60"},
        {100.0, "100"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {12345678901234567890.0, "1.2345678901234567E+19"},
        {1.5e300, "1.5E+300"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {std::numeric_limits<double>::lowest(), "-1.7976931348623157E+308"},
        {std::numeric_limits<double>::denorm_min(), "5E-324"},
        {-2.5e-7, "-2.5E-07"},
    };
    for (const auto& c : cases) EXPECT_EQ(Number::ToString(c.value), c.expected) << c.expected;
}

TEST(NumberTest, FloatTextKeepsFloatDigits) {
    // 1e7 and 16777216 both need eight integer places, but the second has eight significant digits
    // and so stays in fixed form. The limit for short digit strings is thus lower than the 15
    // places a double gets.
    const struct {
        float value;
        const char* expected;
    } cases[] = {
        {1e7f, "1E+07"},
        {16777216.0f, "16777216"},
        {0.1f, "0.1"},
        {1234567.0f, "1234567"},
        {-0.0f, "-0"},
        {1e-5f, "1E-05"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(Number::ToString(c.value), c.expected) << c.expected;
    // The same value widened prints the double's digits, which is why floats stay floats.
    EXPECT_EQ(Number::ToString(static_cast<double>(0.1f)), "0.10000000149011612");
}

TEST(NumberTest, IntegerTextCoversEveryWidthToItsLimits) {
    EXPECT_EQ(Number::ToString(std::int8_t{-128}), "-128");
    EXPECT_EQ(Number::ToString(std::uint8_t{255}), "255");
    EXPECT_EQ(Number::ToString(std::int16_t{-32768}), "-32768");
    EXPECT_EQ(Number::ToString(std::uint16_t{65535}), "65535");
    // The minimum of a signed type has no positive counterpart in that type, so a writer that
    // simply negates the value would fail here.
    EXPECT_EQ(Number::ToString(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    EXPECT_EQ(Number::ToString(std::numeric_limits<std::uint32_t>::max()), "4294967295");
    EXPECT_EQ(Number::ToString(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    // long long can be a distinct type from std::int64_t even at the same width, so it is tried as
    // well.
    EXPECT_EQ(Number::ToString(std::numeric_limits<long long>::min()), "-9223372036854775808");
    EXPECT_EQ(Number::ToString(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(Number::ToString(0), "0");

    std::string text = "n=";
    // Appending must leave the text already in the string untouched.
    Number::AppendTo(text, -7);
    EXPECT_EQ(text, "n=-7");
}

TEST(NumberTest, DoubleTextReadsBackAsTheSameBits) {
    std::mt19937_64 random(12345);
    for (int i = 0; i < 200000; ++i) {
        const double value = std::bit_cast<double>(random());
        // Text carries no NaN payload, so the bits could not match. Infinities stay in the sample,
        // since their words read back.
        if (std::isnan(value)) continue;
        const std::string text = Number::ToString(value);
        double back = 0;
        ASSERT_TRUE(Number::TryParse(text, back)) << text;
        // Comparing bits rather than values also tells -0.0 from 0.0, which == treats as equal.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value)) << text;
    }
    for (int i = 0; i < 100000; ++i) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isnan(value)) continue;
        const std::string text = Number::ToString(value);
        float back = 0;
        ASSERT_TRUE(Number::TryParse(text, back)) << text;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value)) << text;
    }
}

// What a row expects of the two entries. TryParse returns false for both Format and Overflow; the
// exception thrown by Parse tells them apart.
enum class Outcome { Value, Format, Overflow };

struct IntegerCase {
    // A plain C string ends at its first nul, so texts with embedded nuls cannot be rows here and
    // have a test of their own.
    const char* text;
    NumberStyles style;
    Outcome outcome;
    // Read for Outcome::Value; the failing rows fill it with 0.
    std::int64_t value;
};

// Runs one row through TryParse and then through Parse, so that the two entries cannot drift apart
// on the same text and style.
void ExpectInt32(const IntegerCase& c) {
    const std::string label =
        std::string("\"") + c.text + "\" style " + std::to_string(static_cast<int>(c.style));
    // Starts at a value that no failing row expects: a TryParse that returns false without writing
    // would leave 99 and miss the check for 0.
    std::int32_t result = 99;
    EXPECT_EQ(Number::TryParse(c.text, result, c.style), c.outcome == Outcome::Value) << label;
    switch (c.outcome) {
        case Outcome::Value:
            EXPECT_EQ(result, c.value) << label;
            EXPECT_EQ(Number::Parse<std::int32_t>(c.text, c.style), c.value) << label;
            break;
        case Outcome::Format:
            EXPECT_EQ(result, 0) << label;
            EXPECT_THROW(Number::Parse<std::int32_t>(c.text, c.style), FormatException) << label;
            break;
        case Outcome::Overflow:
            EXPECT_EQ(result, 0) << label;
            EXPECT_THROW(Number::Parse<std::int32_t>(c.text, c.style), OverflowException) << label;
            break;
    }
}

TEST(NumberTest, IntegerParsingFollowsTheStyle) {
    using enum Outcome;
    const auto Integer = NumberStyles::Integer;
    const auto Any = NumberStyles::Any;
    // Rows come in near pairs that differ in the style or in one character. Malformed text wins
    // over range: 100000000 in hex overflows, but 100000000x is a format error, so the text must
    // be checked to its end before overflow is reported. Hex digits are a bit pattern, which makes
    // ffffffff -1, and leading zeros do not count towards the width. Parentheses negate, so a sign
    // inside them is refused. An exponent may cancel a fraction, as in 1.50e1 = 15, while a
    // fraction that remains, as in 1.5, is an overflow.
    const IntegerCase cases[] = {
        {" 42 ", Integer, Value, 42},
        {"42-", Integer, Format, 0},
        {"+42", Integer, Value, 42},
        {"-42", Integer, Value, -42},
        {"- 42", Integer, Format, 0},
        {"\t\n\v\f\r42\r\n", Integer, Value, 42},
        {"\u00a042", Integer, Format, 0},  // no-break space is not number white space
        {"0000000000000000000042", Integer, Value, 42},
        {"-0", Integer, Value, 0},
        {"", Integer, Format, 0},
        {" ", Integer, Format, 0},
        {"-", Integer, Format, 0},
        {"4 2", Integer, Format, 0},
        {"4 2", Any, Format, 0},
        {"42", NumberStyles::None, Value, 42},
        {" 42", NumberStyles::None, Format, 0},
        {"2147483647", Integer, Value, 2147483647},
        {"-2147483648", Integer, Value, -2147483648LL},
        {"2147483648", Integer, Overflow, 0},
        {"-2147483649", Integer, Overflow, 0},
        {"99999999999999999999999999", Integer, Overflow, 0},
        {"1,234", Integer, Format, 0},
        {"42-", Any, Value, -42},
        {"42 -", Any, Value, -42},  // trailing white may precede a trailing sign
        {"-42-", Any, Format, 0},
        {"(42)", Any, Value, -42},
        {"(42", Any, Format, 0},
        {"(-42)", Any, Format, 0},
        {"1,234", Any, Value, 1234},
        {",1", Any, Format, 0},
        {"1e3", Any, Value, 1000},
        {"1E+3", Any, Value, 1000},
        {"1.0", Any, Value, 1},
        {"1.50e1", Any, Value, 15},
        {"0.0e99999999999", Any, Value, 0},
        {"1e-1", Any, Overflow, 0},  // a fraction: the platform reports overflow
        {"1.5", Any, Overflow, 0},
        {"1e10", Any, Overflow, 0},
        {"1e", Any, Format, 0},
        {"\u00a442", Any, Value, 42},
        {"42\u00a4", Any, Value, 42},
        {"(\u00a442)", Any, Value, -42},
        {"\u00a4\u00a442", Any, Format, 0},
        {"1,234.00", NumberStyles::Number, Value, 1234},
        {"1e3", NumberStyles::Number, Format, 0},
        {"FF", NumberStyles::HexNumber, Value, 255},
        {" 1a ", NumberStyles::HexNumber, Value, 26},
        {"ffffffff", NumberStyles::HexNumber, Value, -1},
        {"00000000000000007fffffff", NumberStyles::HexNumber, Value, 2147483647},
        {"100000000", NumberStyles::HexNumber, Overflow, 0},
        {"100000000x", NumberStyles::HexNumber, Format, 0},
        {"0x10", NumberStyles::HexNumber, Format, 0},
        {"-1", NumberStyles::HexNumber, Format, 0},
        {"", NumberStyles::HexNumber, Format, 0},
    };
    for (const auto& c : cases) ExpectInt32(c);
}

TEST(NumberTest, IntegerParsingDoesNotDropDistantFractionalDigits) {
    // A non-zero digit far behind the point still makes the value fractional.
    const std::string text = "1." + std::string(1000, '0') + "1";
    // The value is 1 plus 10^-1001. Dropping the last digit would turn it into a valid 1 instead
    // of an overflow. The row holds a bare pointer, so the string is a named local that outlives
    // the call.
    ExpectInt32({text.c_str(), NumberStyles::Any, Outcome::Overflow, 0});
    // 901 digits, yet the exponent takes all 900 zeros away again and leaves exactly 1: the number
    // of digits alone is no overflow.
    const std::string whole = "1" + std::string(900, '0') + "e-900";
    ExpectInt32({whole.c_str(), NumberStyles::Any, Outcome::Value, 1});
}

TEST(NumberTest, TrailingNulsAreAcceptedAsThePlatformDoes) {
    using namespace std::string_literals;
    // The s suffix keeps the nuls as part of the string, giving it length 4. As a plain literal it
    // would end after 42 and the nuls would not be tested.
    EXPECT_EQ(Number::Parse<int>("42\0\0"s), 42);
    // Nuls are accepted as a tail only: the x behind one makes the text malformed.
    EXPECT_THROW(Number::Parse<int>("42\0x"s), FormatException);
}

TEST(NumberTest, OverflowMessagesNameTheType) {
    // Returns the overflow message of the given parse. Another exception type passes through and
    // fails the test.
    auto messageOf = [](auto parse) {
        try {
            parse();
        } catch (const OverflowException& e) {
            return e.Message();
        }
        // Reached when nothing was thrown, so the comparison fails with a readable text. The
        // return type is deduced, so this return has to have the same type as the one above.
        return std::string("no overflow");
    };
    const std::string prefix = "Value was either too large or too small for ";
    // The rows use the first value past a limit of each type, such as 128 for a signed byte and
    // -32769 for an Int16. For an unsigned type a negative number is well formed and so counts as
    // overflow, not as a format error.
    EXPECT_EQ(messageOf([] { Number::Parse<std::int8_t>("128"); }), prefix + "a signed byte.");
    EXPECT_EQ(messageOf([] { Number::Parse<std::uint8_t>("256"); }), prefix + "an unsigned byte.");
    EXPECT_EQ(messageOf([] { Number::Parse<std::int16_t>("-32769"); }), prefix + "an Int16.");
    EXPECT_EQ(messageOf([] { Number::Parse<std::uint16_t>("65536"); }), prefix + "a UInt16.");
    EXPECT_EQ(messageOf([] { Number::Parse<std::int32_t>("2147483648"); }), prefix + "an Int32.");
    EXPECT_EQ(messageOf([] { Number::Parse<std::uint32_t>("-1"); }), prefix + "a UInt32.");
    EXPECT_EQ(messageOf([] { Number::Parse<std::int64_t>("9223372036854775808"); }), prefix + "an Int64.");
    EXPECT_EQ(messageOf([] { Number::Parse<std::uint64_t>("18446744073709551616"); }), prefix + "a UInt64.");
    try {
        Number::Parse<int>("x");
        // Without this line a parse that accepts the text would skip the handler and the test
        // would pass.
        FAIL();
    } catch (const FormatException& e) {
        EXPECT_EQ(e.Message(), "Input string was not in a correct format.");
    }
}

TEST(NumberTest, EveryWidthParsesToItsLimits) {
    EXPECT_EQ(Number::Parse<std::int8_t>("-128"), -128);
    EXPECT_EQ(Number::Parse<std::uint8_t>("255"), 255);
    // A minus sign is allowed on an unsigned type as long as the value is zero.
    EXPECT_EQ(Number::Parse<std::uint8_t>("-0"), 0);
    // Hex digits fill the target's own width: ffff sets all 16 bits, which is -1 in an Int16,
    // although 65535 is out of its decimal range.
    EXPECT_EQ(Number::Parse<std::int16_t>("ffff", NumberStyles::HexNumber), -1);
    EXPECT_EQ(Number::Parse<std::int64_t>("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Number::Parse<std::uint64_t>("18446744073709551615"),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(Number::Parse<std::uint64_t>("FFFFFFFFFFFFFFFF", NumberStyles::HexNumber),
              std::numeric_limits<std::uint64_t>::max());
    // The exponent 9 takes in the seven fractional digits and adds two zeros: 18446744 * 10^2 =
    // 1844674400.
    EXPECT_EQ(Number::Parse<long long>("1.8446744e9", NumberStyles::Float), 1844674400LL);
    // Seventeen hex digits, which is 2^64, one more than the largest value.
    EXPECT_THROW(Number::Parse<std::uint64_t>("10000000000000000", NumberStyles::HexNumber),
                 OverflowException);
}

TEST(NumberTest, StylesTheTypeCannotUseAreArgumentErrors) {
    int integer = 0;
    double floating = 0;
    // 1024 is the first bit above the defined flags. The text is valid throughout, so the
    // exception can come from the style alone, and it leaves even TryParse: a wrong style is the
    // caller's error, not bad input.
    EXPECT_THROW(Number::TryParse("1", integer, static_cast<NumberStyles>(1024)), ArgumentException);
    EXPECT_THROW(Number::TryParse("1", integer, NumberStyles::HexNumber | NumberStyles::AllowLeadingSign),
                 ArgumentException);
    EXPECT_THROW(Number::TryParse("1", floating, NumberStyles::HexNumber), ArgumentException);
    try {
        Number::Parse<double>("1", NumberStyles::AllowHexSpecifier);
        FAIL();
    } catch (const ArgumentException& e) {
        EXPECT_EQ(
            e.Message(),
            "The number style AllowHexSpecifier is not supported on floating point data types. (Parameter "
            "'style')");
    }
}

struct DoubleCase {
    const char* text;
    NumberStyles style;
    // There is no overflow outcome as for integers, because a magnitude too large gives infinity
    // and one too small gives zero.
    std::optional<double> expected;  // none: fails
};

TEST(NumberTest, DoubleParsingFollowsTheStyle) {
    // Float with group separators added: 1,234.5 is read under this style and refused under plain
    // Float.
    const auto Default = NumberStyles::Float | NumberStyles::AllowThousands;
    const auto Float = NumberStyles::Float;
    // The numeric edges sit close to rounding limits. 1.7976931348623159e308 lies past the
    // midpoint above the largest double and becomes infinity; 2.4e-324 is less than half the
    // smallest subnormal, about 4.94e-324, and becomes zero. 9007199254740993 is 2^53 + 1, a tie
    // that goes to the even 2^53, until a distant non-zero digit tips it up to 2^53 + 2. The word
    // Infinity is matched without regard to case and takes surrounding white space even under
    // None, but no space after its sign.
    const DoubleCase cases[] = {
        {"1.5e3", Float, 1500},
        {"1,234.5", Default, 1234.5},
        {"1,234.5", Float, std::nullopt},
        {" -1.25 ", Default, -1.25},
        {".5", Default, 0.5},
        {"5.", Default, 5},
        {".", Default, std::nullopt},
        {"1e", Default, std::nullopt},
        {"e5", Default, std::nullopt},
        {"1e+", Default, std::nullopt},
        {"4 2", Default, std::nullopt},
        {"4 2", NumberStyles::Any, std::nullopt},
        {"0x1p3", Default, std::nullopt},
        {"1.5", NumberStyles::Integer, std::nullopt},
        {"(1.5)", NumberStyles::Any, -1.5},
        {"1.5-", NumberStyles::Any, -1.5},
        {"1e400", Default, Infinity},
        {"-1e400", Default, -Infinity},
        {"1e99999999999999999999", Default, Infinity},
        {"1e-400", Default, 0.0},
        {"1.7976931348623157e308", Default, std::numeric_limits<double>::max()},
        {"1.7976931348623159e308", Default, Infinity},
        {"4.9e-324", Default, std::numeric_limits<double>::denorm_min()},
        {"2.4e-324", Default, 0.0},
        {"1e-310", Default, 1e-310},
        {"9007199254740993", Default, 9007199254740992.0},
        {"9007199254740993.000000000000000000000000001", Default, 9007199254740994.0},
        {"Infinity", Default, Infinity},
        {"infinity", NumberStyles::None, Infinity},
        {"+Infinity", Default, Infinity},
        {"-INFINITY", Default, -Infinity},
        {" \u00a0Infinity\u3000", NumberStyles::None, Infinity},
        {"- Infinity", Default, std::nullopt},
        {"\u221e", Default, std::nullopt},
        {"Inf", Default, std::nullopt},
    };
    for (const auto& c : cases) {
        // As for integers, 99 shows whether a failed TryParse really wrote zero.
        double result = 99;
        const bool parsed = Number::TryParse(c.text, result, c.style);
        EXPECT_EQ(parsed, c.expected.has_value()) << c.text;
        if (c.expected) {
            EXPECT_EQ(result, *c.expected) << c.text;
        } else {
            EXPECT_EQ(result, 0) << c.text;
            EXPECT_THROW(Number::Parse<double>(c.text, c.style), FormatException) << c.text;
        }
    }
}

TEST(NumberTest, DoubleParsingKeepsSignsOfZeroAndReadsNaN) {
    // Needs signbit, since -0.0 == 0.0 holds. In the next line the value underflows to zero and
    // must still keep its sign.
    EXPECT_TRUE(std::signbit(Number::Parse<double>("-0")));
    EXPECT_TRUE(std::signbit(Number::Parse<double>("-1e-999")));
    EXPECT_FALSE(std::signbit(Number::Parse<double>("0.000")));
    for (const char* text : {"NaN", "nan", "-NaN", "+NaN", " NaN "}) {
        // NaN compares unequal to itself, so EXPECT_EQ could not be used.
        EXPECT_TRUE(std::isnan(Number::Parse<double>(text))) << text;
    }
}

TEST(NumberTest, DoubleParsingRoundsLongDigitStringsExactly) {
    // 2^53 + 1 is halfway between two doubles: ties go to even, any further non-zero digit goes up, even
    // one far beyond the digits that are kept.
    const std::string halfway = "9007199254740993." + std::string(784, '0');
    EXPECT_EQ(Number::Parse<double>(halfway), 9007199254740992.0);
    EXPECT_EQ(Number::Parse<double>(halfway + "1"), 9007199254740994.0);
    EXPECT_EQ(Number::Parse<double>(halfway + std::string(3000, '0') + "1"), 9007199254740994.0);
    // The 1 stands at place 5001 after the point, and 5010 - 5001 = 9. The leading zeros must not
    // use up the digits that are kept.
    EXPECT_EQ(Number::Parse<double>("0." + std::string(5000, '0') + "1e5010"), 1e9);
}

TEST(NumberTest, FloatParsingRoundsOnceToFloat) {
    EXPECT_EQ(Number::Parse<float>("0.1"), 0.1f);
    // 2^24 + 1 is halfway between two floats and goes to the even one, 2^24.
    EXPECT_EQ(Number::Parse<float>("16777217"), 16777216.0f);
    EXPECT_EQ(Number::Parse<float>("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Number::Parse<float>("-1e-50"), 0.0f);
    // Rounding through double first would give 1.0000001 here.
    EXPECT_EQ(Number::Parse<float>("1.000000059604644775390625000001"), 1.00000011920928955078125f);
}

TEST(NumberTest, ParsingStopsAtTheEndOfTheView) {
    const std::string buffer = "421e5";
    // The view ends before the 1 and no nul follows it: a parser that reads on would return 421.
    EXPECT_EQ(Number::Parse<int>(std::string_view(buffer).substr(0, 2)), 42);
    // The view is 1e, an exponent without digits. Reading past its end would find the 5 and accept
    // 1e5.
    EXPECT_THROW(Number::Parse<double>(std::string_view(buffer).substr(2, 2)), FormatException);
    // An empty view is a format error, although its pointer still leads to readable digits.
    EXPECT_THROW(Number::Parse<int>(std::string_view(buffer).substr(0, 0)), FormatException);
}

}  // namespace
}  // namespace System
