/*
 * Checks number formatting in two ways. Tables of value, format and expected text pin down
 * standard, custom, float and integer formats along with their errors. After them, a seeded random
 * test compares the F and E formats with a separate reference that expands each double to its full
 * decimal form and rounds the characters by hand. ReferenceFixed and ReferenceScientific share
 * RoundDigits for that, so the expected strings do not depend on the digit code under test.
 */
#include "runtime/NumberFormat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "runtime/Exception.h"

namespace System {
namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

struct DoubleCase {
    double value;
    const char* format;
    const char* expected;
};

// Uses EXPECT, so one wrong row does not hide the rows after it. All rows fail at the same source
// line, which is why the value and format are added to the message.
void ExpectAll(const DoubleCase* begin, const DoubleCase* end) {
    for (auto c = begin; c != end; ++c) {
        EXPECT_EQ(Number::ToString(c->value, c->format), c->expected)
            << c->value << " \"" << c->format << "\"";
    }
}

// Ties a double can hold exactly, such as 0.125 and 2.5, go away from zero, while 9.995 is stored
// slightly below the tie and goes down. The table also fixes that a negative value rounded to zero
// keeps its minus sign and that 0.1 with twenty decimals shows the digits actually stored.
TEST(NumberFormatTest, FixedFormatsRoundTheExactValueHalfAwayFromZero) {
    const DoubleCase cases[] = {
        {2.675, "F2", "2.67"},  // 2.67499999999999982236431605997495353221893310546875
        {1.005, "F2", "1.00"},
        {0.125, "F2", "0.13"},  // exactly halfway
        {2.5, "F0", "3"},
        {3.5, "F0", "4"},
        {-2.5, "F0", "-3"},
        {0.5, "F0", "1"},
        {0.4, "F0", "0"},
        {-0.001, "F2", "-0.00"},
        {-0.0, "F1", "-0.0"},
        {9.995, "F2", "9.99"},
        {9.9951, "F2", "10.00"},
        {1234.5, "F", "1234.50"},
        {1e21, "F0", "1000000000000000000000"},
        {0.1, "F20", "0.10000000000000000555"},
        {5e-324, "F3", "0.000"},
        {1234567.891, "N", "1,234,567.89"},
        {-1234567.891, "N1", "-1,234,567.9"},
        {999.95, "N1", "1,000.0"},  // 999.950000000000045...
        {123.0, "N0", "123"},
        {0.5, "n", "0.50"},
        {0.123, "P1", "12.3 %"},
        {-0.5, "P", "-50.00 %"},
        {12345.678, "P0", "1,234,568 %"},
        {0.005, "P0", "1 %"},
        {1234.5, "C", "\u00a41,234.50"},
        {-1.0, "C0", "(\u00a41)"},
    };
    ExpectAll(std::begin(cases), std::end(cases));
}

// E counts decimals after the leading digit, whereas G counts all significant digits. 95 with E0
// checks that a carry out of the top digit raises the exponent, and G0 has to behave like G
// without a precision.
TEST(NumberFormatTest, ScientificAndGeneralFormatsCountSignificantDigits) {
    const DoubleCase cases[] = {
        {1234.5678, "E", "1.234568E+003"},
        {0.000123, "e2", "1.23e-004"},
        {15.0, "E0", "2E+001"},
        {25.0, "E0", "3E+001"},
        {95.0, "E0", "1E+002"},
        {0.0, "E2", "0.00E+000"},
        {-0.0, "E", "-0.000000E+000"},
        {1e-300, "E1", "1.0E-300"},
        {0.5, "G", "0.5"},
        {1e15, "G", "1E+15"},
        {1e15, "g", "1e+15"},
        {1234.5, "G3", "1.23E+03"},
        {1234.5, "G4", "1235"},  // halfway, away from zero
        {0.0001234, "G5", "0.0001234"},
        {0.00001234, "G5", "1.234E-05"},
        {1e-5, "g3", "1e-05"},
        {0.125, "G2", "0.13"},
        {0.1, "G17", "0.10000000000000001"},
        {123456789.0, "G0", "123456789"},
        {-0.0, "G", "-0"},
        {1e15, "R", "1E+15"},
        {1e15, "r", "1e+15"},
        {0.1 + 0.2, "R", "0.30000000000000004"},
    };
    ExpectAll(std::begin(cases), std::end(cases));
}

// The formats here would give these values decimals, groups or a section of their own if they were
// applied.
TEST(NumberFormatTest, NonFiniteValuesIgnoreTheFormat) {
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const DoubleCase cases[] = {
        {NaN, "F2", "NaN"},
        {Infinity, "N0", "Infinity"},
        {-Infinity, "0.00", "-Infinity"},
        {NaN, "#,##0;(#)", "NaN"},
    };
    ExpectAll(std::begin(cases), std::end(cases));
}

// Seventeen decimals of 0.1 + 0.2 show that digits past the fifteenth come out as zeros. The
// quoted "it;ems" proves that a separator inside quotes does not split the format, and the escaped
// two-byte character that an escape covers the whole character. "E" alone is a standard format,
// whereas "E+" is a custom one made of literals.
TEST(NumberFormatTest, CustomFormatsLayOutDigits) {
    const DoubleCase cases[] = {
        {-42.0, "0000000000", "-0000000042"},
        {2.675, "0.00", "2.68"},  // custom formats round 15 significant digits: 2.67500000000000
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {1234567.0, "#,#", "1,234,567"},
        {1234567890.0, "#,##0,,", "1,235"},
        {1234567890.0, "0,,", "1235"},
        {0.5, "0%", "50%"},
        {0.0125, "0.0\u2030", "12.5\u2030"},
        {12345.0, "0.0E+00", "1.2E+04"},
        {0.000123, "0.###E-0", "1.23E-4"},
        {1234.0, "00e0", "12e2"},
        {0.0, "0.0E+00", "0.0E+00"},
        {0.5, "#.##", ".5"},
        {0.0, "#", ""},
        {0.0, "0.#", "0"},
        {1.5, "0.###", "1.5"},
        {-0.001, "00.00", "-00.00"},
        {1e-20, "0.00", "0.00"},
        {1e20, "0", "100000000000000000000"},
        {0.1 + 0.2, "0.00000000000000000", "0.30000000000000000"},
        {5.0, "'#'0", "#5"},
        {5.0, "\\#0", "#5"},
        {3.0, "0 \"items\"", "3 items"},
        {3.0, "0 'it;ems'", "3 it;ems"},
        {7.0, "\\\u00e90", "\u00e97"},
        {-5.0, "0;(0);zero", "(5)"},
        {0.0, "0;(0);zero", "zero"},
        {5.0, "0;(0);zero", "5"},
        {0.001, "0.0;(0.0);zero", "zero"},  // rounds to zero, so the zero section applies
        {-5.0, "0;;zero", "-5"},            // an empty negative section falls back to the first
        {12.0, "$#,##0.00", "$12.00"},
        {1.0, "E", "1.000000E+000"},
        {1.0, "E+", "E+"},  // no digit placeholder, no digits
    };
    ExpectAll(std::begin(cases), std::end(cases));
}

TEST(NumberFormatTest, FloatFormatsUseFloatDigits) {
    // The float nearest to 0.1 is about 0.10000000149, so ten decimals reveal its stored value; a
    // standard format does not cut it to seven digits first.
    EXPECT_EQ(Number::ToString(0.1f, "F10"), "0.1000000015");
    EXPECT_EQ(Number::ToString(0.1f, "0.000000000"), "0.100000000");  // 7 significant digits
    EXPECT_EQ(Number::ToString(1e7f, "R"), "1E+07");
    // Eight digits, one more than the seven used for custom formats: G without a precision must
    // give the shortest exact text.
    EXPECT_EQ(Number::ToString(16777216.0f, "G"), "16777216");
    EXPECT_EQ(Number::ToString(2.5f, "F0"), "3");
    EXPECT_EQ(Number::ToString(1234.5f, "N1"), "1,234.5");
}

// Holds finished text instead of the input, because the rows mix integer types that one value
// field could not represent without losing their width and sign.
struct IntegerCase {
    std::string actual;
    const char* expected;
};

// The type's width matters for X, where -1 has as many F's as the type has hex digits. The
// smallest Int64 and the largest UInt64 test both ends of the magnitude, and 1500 with a scaling
// comma is 1.5 after scaling, a tie that goes to 2.
TEST(NumberFormatTest, IntegerFormats) {
    const IntegerCase cases[] = {
        {Number::ToString(-42, "D5"), "-00042"},
        {Number::ToString(0, "D"), "0"},
        {Number::ToString(-1, "X"), "FFFFFFFF"},
        {Number::ToString(255, "x4"), "00ff"},
        {Number::ToString(std::int8_t{-1}, "X"), "FF"},
        {Number::ToString(std::int16_t{-2}, "X"), "FFFE"},
        {Number::ToString(std::int64_t{-1}, "X"), "FFFFFFFFFFFFFFFF"},
        {Number::ToString(std::numeric_limits<std::uint64_t>::max(), "N0"), "18,446,744,073,709,551,615"},
        {Number::ToString(std::numeric_limits<std::int64_t>::min(), "D"), "-9223372036854775808"},
        {Number::ToString(1234567, "N0"), "1,234,567"},
        {Number::ToString(1234567, "N"), "1,234,567.00"},
        {Number::ToString(12345, "E2"), "1.23E+004"},
        {Number::ToString(12345, "E"), "1.234500E+004"},
        {Number::ToString(12345, "G3"), "1.23E+04"},
        {Number::ToString(12355, "G4"), "1.236E+04"},
        {Number::ToString(123, "G5"), "123"},
        {Number::ToString(-5, "G"), "-5"},
        {Number::ToString(7, "F1"), "7.0"},
        {Number::ToString(1, "P0"), "100 %"},
        {Number::ToString(-3, "C0"), "(\u00a43)"},
        {Number::ToString(-42, "0000000000"), "-0000000042"},
        {Number::ToString(-1234567, "#,##0"), "-1,234,567"},
        {Number::ToString(0, "0;(0);zero"), "zero"},
        {Number::ToString(-4, "0;(0)"), "(4)"},
        {Number::ToString(0, "#"), ""},
        {Number::ToString(15, "#,##0,"), "0"},
        {Number::ToString(1500, "#,##0,"), "2"},
        {Number::ToString(5, ""), "5"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(NumberFormatTest, BadSpecifiersAndPrecisionsAreFormatErrors) {
    EXPECT_THROW(Number::ToString(1.5, "D"), FormatException);
    EXPECT_THROW(Number::ToString(1.5, "X2"), FormatException);
    EXPECT_THROW(Number::ToString(1.5f, "D"), FormatException);
    EXPECT_THROW(Number::ToString(1, "R"), FormatException);
    EXPECT_THROW(Number::ToString(1, "Q"), FormatException);
    EXPECT_THROW(Number::ToString(1.0, "K3"), FormatException);
    // A precision beyond 99 would let a format ask for any amount of memory.
    EXPECT_THROW(Number::ToString(1.0, "F100"), FormatException);
    // Twenty digits would overflow an int if they were all accumulated, so this must be rejected
    // on size and not wrap to some acceptable precision.
    EXPECT_THROW(Number::ToString(1, "D99999999999999999999"), FormatException);
    EXPECT_THROW(Number::ToString(1, "X100"), FormatException);
    // One integer digit, the point and 99 decimals.
    EXPECT_EQ(Number::ToString(1.0, "F99").size(), 101u);
    // The terms are the sign, 309 integer digits, (309 - 1) / 3 = 102 commas, the point and 99
    // decimals.
    EXPECT_EQ(Number::ToString(-std::numeric_limits<double>::max(), "N99").size(), 1 + 309 + 102 + 1 + 99u);
    EXPECT_EQ(Number::ToString(1, "D99").size(), 99u);
    try {
        Number::ToString(1.0, "D");
        // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
        FAIL();
    } catch (const FormatException& e) {
        EXPECT_EQ(e.Message(), "Format specifier was invalid.");
    }
    // A letter with anything but digits after it is a custom format.
    EXPECT_EQ(Number::ToString(5, "F2x0"), "F2x5");
}

TEST(NumberFormatTest, AppendsWithoutTouchingWhatIsThere) {
    std::string text = "total: ";
    Number::AppendFormatted(text, 1234.5, "N1");
    EXPECT_EQ(text, "total: 1,234.5");
    text = "x";
    // 0.25 has no integer digits, so its minus sign is inserted after the rest has been written.
    // It has to land behind the existing "x", not at the front of the string.
    Number::AppendFormatted(text, -0.25, "0.0");
    EXPECT_EQ(text, "x-0.3");
}

// Reference rounding on the full decimal expansion: std::to_chars with 1100 decimals is exact for every
// double, and rounding its digits half away from zero by hand is what "F" and "E" must give.
struct ExactDecimal {
    std::string digits;  // significant digits, no leading zeros
    int exponent = 0;    // of the first digit
};

// `magnitude` must be greater than zero: with no nonzero digit the search below returns npos and
// substr throws. The buffer has room for the largest double, whose 309 integer digits, point and
// 1100 decimals take 1410 characters.
ExactDecimal ExactOf(double magnitude) {
    static char buffer[1600];
    const char* end =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 1100).ptr;
    std::string all;
    int integerDigits = 0;
    bool point = false;
    for (const char* p = buffer; p < end; ++p) {
        if (*p == '.') {
            point = true;
        } else {
            all += *p;
            if (!point) ++integerDigits;
        }
    }
    const auto first = all.find_first_not_of('0');
    ExactDecimal exact;
    exact.digits = all.substr(first);
    // 0.125 expands to "0125..." with one integer digit and its first nonzero digit at index 1, so
    // the exponent is 1 - 1 - 1 = -1. For 95 it is 2 - 1 - 0 = 1.
    exact.exponent = integerDigits - 1 - static_cast<int>(first);
    return exact;
}

// Keeps `count` digits of `digits` (padding with zeros), rounding half away from zero; returns whether
// the rounding carried into a new leading digit.
bool RoundDigits(std::string& digits, int count) {
    // Read before the resize cuts it off. Because the digits are exact and ties go away from zero,
    // the first dropped digit decides alone: '5' or more means at least half.
    const char next = count < static_cast<int>(digits.size()) && count >= 0 ? digits[count] : '0';
    digits.resize(static_cast<std::size_t>(std::max(count, 0)), '0');
    if (next < '5') return false;
    // Carries leftwards through the nines. "95" kept to one digit turns '9' into '0', runs out of
    // digits and gets a '1' in front, giving "10".
    for (int i = count - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    // The string is now one character longer than `count`, and the true result tells the caller to
    // make up for it.
    digits.insert(digits.begin(), '1');
    return true;
}

// Joins the integer and fractional digits so that a carry can pass across the point, then puts the
// point back in.
std::string ReferenceFixed(double value, int decimals) {
    static char buffer[1600];
    const char* end =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, 1100).ptr;
    const std::string exact(buffer, static_cast<std::size_t>(end - buffer));
    const auto point = exact.find('.');
    // Integer and kept fractional digits as one string, rounded at its end.
    std::string digits = exact.substr(0, point) + exact.substr(point + 1);
    const int integerDigits = static_cast<int>(point);
    const bool carried = RoundDigits(digits, integerDigits + decimals);
    // Looks at the sign bit of the input, not at the rounded digits, so a negative value that
    // rounds to zero still expects a minus.
    std::string text = std::signbit(value) ? "-" : "";
    // After a carry the integer part is one digit longer: 9.5 with no decimals becomes "10", of
    // which 1 + 1 digits belong before the point.
    text += digits.substr(0, static_cast<std::size_t>(integerDigits + (carried ? 1 : 0)));
    if (decimals > 0)
        text += "." + digits.substr(static_cast<std::size_t>(integerDigits + (carried ? 1 : 0)));
    return text;
}

// `value` must not be zero, as ExactOf needs a leading digit.
std::string ReferenceScientific(double value, int decimals) {
    ExactDecimal exact = ExactOf(std::fabs(value));
    if (RoundDigits(exact.digits, decimals + 1)) {
        // A carry makes the value the next power of ten, so the exponent rises and the surplus
        // zero goes: 95 with no decimals becomes "10" with exponent 1, then "1" with exponent 2.
        ++exact.exponent;
        exact.digits.pop_back();
    }
    std::string text = std::signbit(value) ? "-" : "";
    text += exact.digits.substr(0, 1);
    if (decimals > 0) text += "." + exact.digits.substr(1);
    std::string exponent = std::to_string(std::abs(exact.exponent));
    // Pads the exponent to three digits; the min keeps the unsigned subtraction from wrapping
    // should the text ever be longer.
    exponent.insert(0, 3 - std::min<std::size_t>(3, exponent.size()), '0');
    return text + (exact.exponent < 0 ? "E-" : "E+") + exponent;
}

TEST(NumberFormatTest, StandardFormatsMatchRoundingOfTheExactDecimal) {
    // The fixed seed makes each run test the same values, so a failure can be reproduced. The
    // precision steps below draw from the same generator, so an additional draw changes what
    // follows it.
    std::mt19937_64 random(2024);
    std::vector<double> values = {2.675, 1.005, 0.125,  2.5, 95.0, 25.0,
                                  0.045, 1e23,  5e-324, 9.5, 0.95, 999.5};
    for (int i = 0; i < 3000; ++i) {
        // Dyadic fractions end in 5, so they sit on rounding ties at some precision.
        const auto numerator = static_cast<double>(random() % 100000 + 1);
        const int shift = static_cast<int>(random() % 20);
        // Dividing by a power of two is exact here: 5 with a shift of 3 is 0.625, a true tie at
        // two decimals.
        const double dyadic = std::ldexp(numerator, -shift);
        values.push_back(random() % 2 ? dyadic : -dyadic);
        // The shift leaves 53 random bits, as many as a double's significand holds, so the
        // conversion loses nothing. Setting the lowest bit keeps the value from being zero, and
        // the division brings it below 1.
        const auto mantissa = static_cast<double>((random() >> 11) | 1) / 9007199254740992.0;
        // Ranges from -60 to 59, covering values far below and far above 1.
        const int exponent = static_cast<int>(random() % 120) - 60;
        values.push_back(std::ldexp(mantissa, exponent));
    }
    for (const double value : values) {
        // Advances by 1 to 4 at random, so each value is checked at a sample of the precisions up
        // to 20, starting with 0.
        for (int precision = 0; precision <= 20; precision += 1 + static_cast<int>(random() % 4)) {
            const std::string p = std::to_string(precision);
            // ASSERT stops at the first mismatch, since a single rounding error could otherwise
            // report thousands of failures.
            ASSERT_EQ(Number::ToString(value, "F" + p), ReferenceFixed(value, precision))
                << value << " F" << p;
            ASSERT_EQ(Number::ToString(value, "E" + p), ReferenceScientific(value, precision))
                << value << " E" << p;
        }
    }
}

}  // namespace
}  // namespace System
