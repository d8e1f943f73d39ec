/*
 * Checks how version text turns into numbers and back, how versions order and hash, and how the
 * type is registered. The table test runs each text through both TryParse and Parse, so the two
 * have to agree on what they accept; a separate test then pins which exception each kind of bad
 * text raises. The other tests mostly build versions directly and look at comparison, argument
 * checks and partial output.
 */
#include "runtime/Version.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/Exception.h"
#include "runtime/Module.h"
#include "runtime/TypeOf.h"

namespace System {
namespace {

// The expected text is the normalized form, not a copy of the input: "01.002" comes back as "1.2",
// and "-0.1" as "0.1", because minus zero is plain zero and so not a negative part.
struct ParseCase {
    std::string text;
    std::optional<std::string> written;  // nullopt: TryParse fails
};

TEST(Version, ParseTable) {
    const ParseCase table[] = {
        {"1.2", "1.2"},
        {"1.2.3", "1.2.3"},
        {"1.2.3.4", "1.2.3.4"},
        {"0.0", "0.0"},
        {"01.002", "1.2"},
        {" 1 . 2 ", "1.2"},
        {"+1.2", "1.2"},
        {"-0.1", "0.1"},
        {"2147483647.0", "2147483647.0"},
        {"1", std::nullopt},
        {"", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1..2", std::nullopt},
        {"1.2.", std::nullopt},
        {".1.2", std::nullopt},
        {"1.a", std::nullopt},
        {"1.2-", std::nullopt},
        {"1.-2", std::nullopt},
        {"1.2147483648", std::nullopt},
        {"1.99999999999999999999", std::nullopt},
        {"1.0x10", std::nullopt},
    };
    for (const ParseCase& row : table) {
        SCOPED_TRACE(row.text);
        const std::optional<Version> parsed = Version::TryParse(row.text);
        // Must end the test on a mismatch: the branch below dereferences row.written knowing only
        // that parsed has a value.
        ASSERT_EQ(parsed.has_value(), row.written.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->ToString(), *row.written);
            EXPECT_EQ(Version::Parse(row.text), *parsed);
        } else {
            EXPECT_ANY_THROW(Version::Parse(row.text));
        }
    }
}

TEST(Version, ParseErrorsNameTheProblem) {
    EXPECT_THROW(Version::Parse("1"), ArgumentException);
    EXPECT_THROW(Version::Parse("1.2.3.4.5"), ArgumentException);
    EXPECT_THROW(Version::Parse("1.x"), FormatException);
    EXPECT_THROW(Version::Parse("1.-2"), ArgumentOutOfRangeException);
    // 2147483648 is one above the largest 32-bit int; the table accepts 2147483647 itself.
    EXPECT_THROW(Version::Parse("1.2147483648"), OverflowException);
    // Text is checked before values: a later malformed part wins over an earlier negative one.
    EXPECT_THROW(Version::Parse("-1.x"), FormatException);
}

TEST(Version, AbsentPartsAreMinusOneAndOrderFirst) {
    const Version shortVersion = Version::Parse("1.2");
    EXPECT_EQ(shortVersion.Build(), -1);
    EXPECT_EQ(shortVersion.Revision(), -1);
    // Parts compare in declaration order, major first, so the absent build's -1 decides against 0.
    EXPECT_LT(shortVersion, Version(1, 2, 0));
    EXPECT_LT(Version(1, 2, 0), Version(1, 2, 0, 0));
    // Compared as numbers, 9 < 10; as text "1.10" would come before "1.9".
    EXPECT_LT(Version(1, 9), Version(1, 10));
    EXPECT_LT(Version(1, 10, 5), Version(2, 0));
    EXPECT_EQ(Version(1, 2, 3), Version::Parse("1.2.3"));
    EXPECT_NE(Version(1, 2), Version(1, 2, 0));
    EXPECT_EQ(Version().ToString(), "0.0");
    // Both hashes reach 1 * 31 + 2 = 33 after the minor part. The absent build then adds -1 as an
    // unsigned value where the present one adds 0, which sets them apart.
    EXPECT_NE(std::hash<Version>{}(Version(1, 2)), std::hash<Version>{}(Version(1, 2, 0)));
}

TEST(Version, ConstructorRejectsNegativeParts) {
    EXPECT_THROW(Version(-1, 0), ArgumentOutOfRangeException);
    EXPECT_THROW(Version(1, 2, -1), ArgumentOutOfRangeException);
    EXPECT_THROW(Version(1, 2, 3, -4), ArgumentOutOfRangeException);
}

TEST(Version, ToStringWithFieldCount) {
    const Version version(1, 2, 3);
    EXPECT_EQ(version.ToString(0), "");
    EXPECT_EQ(version.ToString(1), "1");
    EXPECT_EQ(version.ToString(3), "1.2.3");
    EXPECT_THROW(version.ToString(4), ArgumentException);
    EXPECT_THROW(version.ToString(-1), ArgumentException);
}

TEST(Version, RegisteredAsPlatformType) {
    const TypeInfo& type = TypeOf<Version>();
    EXPECT_EQ(type.FullName(), "System.Version");
    EXPECT_EQ(type.GetModule().Name(), "mscorlib");
    // Compares addresses: the lookup by name has to return the very object TypeOf returns, not an
    // equal description.
    EXPECT_EQ(TypeInfo::GetType("System.Version"), &type);
}

}  // namespace
}  // namespace System
