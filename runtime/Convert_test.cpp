/*
 * Pins down the conversion rules at their edges: ties and range limits when rounding, null against
 * empty text, and the exact exception messages. The first group calls the typed Convert methods
 * directly; the last two tests go through ChangeType with boxed values and expect the same results
 * and exceptions.
 */
#include "runtime/Convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "runtime/Exception.h"
#include "runtime/Object.h"
#include "runtime/TypeOf.h"

namespace System {
namespace {

TEST(ConvertTest, FloatingToIntegerRoundsHalfToEven) {
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The last two rows lie outside
    // the Int32 range but round back into it.
    const struct {
        double value;
        std::int32_t expected;
    } cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {2.4999, 2},
        {0.5, 0},
        {-0.5, 0},
        {2147483647.4, 2147483647},
        {-2147483648.5, -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Convert::ToInt32(c.value), c.expected) << c.value;
    EXPECT_EQ(Convert::ToInt32(2.5f), 2);
    // -0.5 rounds to negative zero, which compares equal to the lower bound 0 and is accepted.
    EXPECT_EQ(Convert::ToByte(-0.5), 0);
    EXPECT_EQ(Convert::ToInt64(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
    // This is 2^64 - 2048, the largest double below 2^64, so it is the highest value the check can
    // accept.
    EXPECT_EQ(Convert::ToUInt64(18446744073709549568.0), 18446744073709549568ull);
    EXPECT_EQ(Convert::ToInt16(-32768.4), -32768);
}

TEST(ConvertTest, FloatingOutOfRangeOverflows) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The tie rounds to the even 2147483648, one past the maximum.
    EXPECT_THROW(Convert::ToInt32(2147483647.5), OverflowException);
    EXPECT_THROW(Convert::ToInt32(-2147483648.6), OverflowException);
    // NaN compares false with both bounds, so it needs the negated form of the range check to be
    // caught.
    EXPECT_THROW(Convert::ToInt32(nan), OverflowException);
    EXPECT_THROW(Convert::ToInt32(infinity), OverflowException);
    // 2^63 and 2^64 are themselves the exclusive upper bounds for Int64 and UInt64.
    EXPECT_THROW(Convert::ToInt64(9223372036854775808.0), OverflowException);
    EXPECT_THROW(Convert::ToUInt64(18446744073709551616.0), OverflowException);
    // -0.6 rounds to -1, unlike -0.5 above.
    EXPECT_THROW(Convert::ToUInt32(-0.6), OverflowException);
    try {
        // 255.5 lies between 255 and 256 and goes to the even 256, which no longer fits a byte.
        Convert::ToByte(255.5);
        FAIL();
    } catch (const OverflowException& e) {
        EXPECT_EQ(e.Message(), "Value was either too large or too small for an unsigned byte.");
    }
}

TEST(ConvertTest, IntegerToIntegerChecksTheRange) {
    EXPECT_EQ(Convert::ToInt16(std::int64_t{-32768}), -32768);
    EXPECT_EQ(Convert::ToUInt32(std::int64_t{4294967295}), 4294967295u);
    EXPECT_EQ(Convert::ToInt32(true), 1);
    EXPECT_THROW(Convert::ToByte(300), OverflowException);
    // A plain cast would keep the low 32 bits and quietly give 0.
    EXPECT_THROW(Convert::ToInt32(std::int64_t{1} << 40), OverflowException);
    // The comparison is by value across signedness; a cast would turn -1 into 4294967295.
    EXPECT_THROW(Convert::ToUInt32(-1), OverflowException);
    EXPECT_THROW(Convert::ToInt64(std::numeric_limits<std::uint64_t>::max()), OverflowException);
}

TEST(ConvertTest, TextToNumberParsesInvariantly) {
    EXPECT_EQ(Convert::ToInt32("42"), 42);
    EXPECT_EQ(Convert::ToInt32(std::string(" -7 ")), -7);
    EXPECT_EQ(Convert::ToInt64(std::string_view("9223372036854775807")),
              std::numeric_limits<std::int64_t>::max());
    // A null pointer reads as 0, whereas the empty text below is a format error.
    EXPECT_EQ(Convert::ToInt32(static_cast<const char*>(nullptr)), 0);
    // Text for an integer is never read as a fraction and rounded.
    EXPECT_THROW(Convert::ToInt32("4.5"), FormatException);
    EXPECT_THROW(Convert::ToInt32(""), FormatException);
    // A default string_view counts as empty text, since only character pointers can be null
    // strings.
    EXPECT_THROW(Convert::ToInt32(std::string_view()), FormatException);
    EXPECT_THROW(Convert::ToInt16("40000"), OverflowException);
    EXPECT_EQ(Convert::ToDouble("1,234.5"), 1234.5);
    // Text too large for a double becomes infinity instead of throwing, unlike integer text.
    EXPECT_EQ(Convert::ToDouble("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Convert::ToSingle("0.1"), 0.1f);
    EXPECT_EQ(Convert::ToDouble(static_cast<const char*>(nullptr)), 0.0);
}

TEST(ConvertTest, FloatWidensToTheSameBinaryValue) {
    EXPECT_EQ(Convert::ToDouble(0.1f), 0.10000000149011612);
    EXPECT_EQ(Convert::ToSingle(0.1), 0.1f);
    EXPECT_EQ(Convert::ToString(0.1f), "0.1");
    // Widening keeps the float's exact binary value, so the shortest text for the double needs
    // many more digits than the float's "0.1".
    EXPECT_EQ(Convert::ToString(Convert::ToDouble(0.1f)), "0.10000000149011612");
}

TEST(ConvertTest, ToBooleanReadsTrueAndFalseInAnyCase) {
    // The last entry starts with a no-break space, which is trimmed like other white space.
    for (const char* text : {"True", "true", "TRUE", " tRuE ", "\ttrue\n", "\u00a0True"}) {
        EXPECT_TRUE(Convert::ToBoolean(text)) << text;
    }
    for (const char* text : {"False", "false", "  FALSE"}) EXPECT_FALSE(Convert::ToBoolean(text)) << text;
    using namespace std::string_literals;
    // The s suffix keeps the trailing NUL in the string; as a const char* the text would end
    // before it.
    EXPECT_TRUE(Convert::ToBoolean("true\0"s));
    EXPECT_FALSE(Convert::ToBoolean(static_cast<const char*>(nullptr)));
    // The text "1" is refused although the number 1 is true, and only the ends are trimmed, so "t
    // rue" fails.
    for (const char* text : {"yes", "1", "", "Tru", "True!", "t rue"}) {
        try {
            Convert::ToBoolean(text);
            ADD_FAILURE() << text;
        } catch (const FormatException& e) {
            EXPECT_EQ(e.Message(),
                      std::string("String '") + text + "' was not recognized as a valid Boolean.");
        }
    }
    EXPECT_TRUE(Convert::ToBoolean(2));
    EXPECT_FALSE(Convert::ToBoolean(0.0));
    EXPECT_FALSE(Convert::ToBoolean(-0.0));
    // NaN differs from zero, so it is true.
    EXPECT_TRUE(Convert::ToBoolean(std::numeric_limits<double>::quiet_NaN()));
}

TEST(ConvertTest, ToStringWritesInvariantText) {
    EXPECT_EQ(Convert::ToString(true), "True");
    EXPECT_EQ(Convert::ToString(false), "False");
    EXPECT_EQ(Convert::ToString(1e15), "1E+15");
    EXPECT_EQ(Convert::ToString(-42), "-42");
    // A byte is written as a number, not as a character.
    EXPECT_EQ(Convert::ToString(std::uint8_t{200}), "200");
    EXPECT_EQ(Convert::ToString("text"), "text");
    EXPECT_EQ(Convert::ToString(static_cast<const char*>(nullptr)), "");
}

}  // namespace
}  // namespace System

namespace System {
namespace {

TEST(ConvertChangeTypeTest, ConvertsAmongPrimitivesAndText) {
    EXPECT_EQ(Convert::ChangeType(Object(2.5), TypeOf<std::int32_t>()).Unbox<std::int32_t>(), 2);
    EXPECT_EQ(Convert::ChangeType(Object(3.5f), TypeOf<std::int64_t>()).Unbox<std::int64_t>(), 4);
    EXPECT_EQ(Convert::ChangeType(Object("42"), TypeOf<std::int32_t>()).Unbox<std::int32_t>(), 42);
    EXPECT_EQ(Convert::ChangeType(Object("true"), TypeOf<bool>()).Unbox<bool>(), true);
    // The float is formatted directly; going through double would give "0.10000000149011612".
    EXPECT_EQ(Convert::ChangeType(Object(0.1f), TypeOf<std::string>()).Unbox<std::string>(), "0.1");
    EXPECT_EQ(Convert::ChangeType(Object(true), TypeOf<double>()).Unbox<double>(), 1.0);
    // Source and target types match, so the value is returned unconverted.
    EXPECT_EQ(Convert::ChangeType(Object(7), TypeOf<std::int32_t>()).Unbox<std::int32_t>(), 7);
    // Null stays null for text here, while ToString of a null pointer gives an empty string.
    EXPECT_TRUE(Convert::ChangeType(Object(), TypeOf<std::string>()).IsNull());
}

TEST(ConvertChangeTypeTest, RefusesWhatCannotConvert) {
    EXPECT_THROW(Convert::ChangeType(Object(), TypeOf<std::int32_t>()), InvalidCastException);
    EXPECT_THROW(Convert::ChangeType(Object(300), TypeOf<std::uint8_t>()), OverflowException);
    EXPECT_THROW(Convert::ChangeType(Object("x"), TypeOf<double>()), FormatException);
    try {
        // A list is not among the convertible sources, so the error names both types in full.
        Convert::ChangeType(Object(std::vector<int>{1}), TypeOf<std::int32_t>());
        FAIL() << "expected InvalidCastException";
    } catch (const InvalidCastException& error) {
        EXPECT_EQ(error.Message(),
                  "Invalid cast from 'System.Collections.Generic.List`1[System.Int32]' to 'System.Int32'.");
    }
}

}  // namespace
}  // namespace System
