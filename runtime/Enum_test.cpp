/*
 * Checks enum registration, formatting, parsing, listing and conversion against small enums
 * registered right here. The enums differ in width, signedness and shared values, so the rules for
 * each can be seen apart. Registrations sit in the namespace of the enums, while the tests run in
 * System and reach them through a using directive. Table cases go through two routes on the same
 * input: typed and boxed for formatting, throwing and non-throwing for parsing.
 */
#include "runtime/Enum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Zorv::Tests::Enums {

// The members of the SDK's pause reasons: a flags enum where Unknown and User share a bit and User is
// the name to print.
enum class PauseReason : std::int32_t {
    None = 0,
    Unknown = 1,
    User = 1,
    Interstitial = 2,
    RewardedVideo = 4,
    NativeConsent = 16,
    InAppRating = 32,
    NotificationConsent = 64,
    Share = 128,
    // Covers the bits 2 through 128, including 8, which no member names alone; that is why 8
    // prints as a number.
    Internal = 254,
    All = 2147483647,
};
RT_ENUM(PauseReason);

enum class Mode : std::uint8_t { Classic = 0, Timed = 1, Zen = 5 };
RT_ENUM(Mode);

// Signed and one byte wide, so Back exercises sign extension and the unsigned sort order.
enum class Offset : std::int8_t { Back = -3, Here = 0, Ahead = 2 };
RT_ENUM(Offset);

// Two names for 7 with neither marked, which pins the first-declared rule.
enum class Alias { First = 7, Second = 7 };
RT_ENUM(Alias);

class Board {
public:
    enum class Cell : std::int16_t { Empty, Letter };
    RT_NESTED_ENUM(Cell);
};

RT_DEFINE_ENUM(PauseReason, "Zorv.Tests.Enums.PauseReason", "Tests.Enums") {
    type.Flags();
    RT_ENUM_MEMBER(None);
    RT_ENUM_MEMBER(Unknown);
    RT_ENUM_MEMBER(User).Preferred();
    RT_ENUM_MEMBER(Interstitial);
    RT_ENUM_MEMBER(RewardedVideo);
    RT_ENUM_MEMBER(NativeConsent);
    RT_ENUM_MEMBER(InAppRating);
    RT_ENUM_MEMBER(NotificationConsent);
    RT_ENUM_MEMBER(Share);
    RT_ENUM_MEMBER(Internal);
    RT_ENUM_MEMBER(All);
}
RT_DEFINE_ENUM(Mode, "Zorv.Tests.Enums.Mode", "Tests.Enums") {
    // Registered out of value order, so GetNames returning Classic first proves that it sorts.
    RT_ENUM_MEMBER(Zen);
    RT_ENUM_MEMBER(Classic);
    RT_ENUM_MEMBER(Timed);
}
RT_DEFINE_ENUM(Offset, "Zorv.Tests.Enums.Offset", "Tests.Enums") {
    RT_ENUM_MEMBER(Back);
    RT_ENUM_MEMBER(Here);
    RT_ENUM_MEMBER(Ahead);
}
RT_DEFINE_ENUM(Alias, "Zorv.Tests.Enums.Alias", "Tests.Enums") {
    RT_ENUM_MEMBER(First);
    RT_ENUM_MEMBER(Second);
}
RT_DEFINE_ENUM(Board::Cell, "Zorv.Tests.Enums.Board+Cell", "Tests.Enums") {
    RT_ENUM_MEMBER(Empty);
    RT_ENUM_MEMBER(Letter);
}

}  // namespace Zorv::Tests::Enums

namespace System {
namespace {

using namespace Zorv::Tests::Enums;

PauseReason Reason(std::int32_t value) { return static_cast<PauseReason>(value); }

TEST(EnumTest, RegistrationDescribesTheEnum) {
    const TypeInfo& type = TypeOf<PauseReason>();
    EXPECT_EQ(type.FullName(), "Zorv.Tests.Enums.PauseReason");
    EXPECT_EQ(type.Kind(), TypeKind::Enum);
    EXPECT_TRUE(type.IsValueType());
    EXPECT_EQ(type.GetEnumUnderlyingType(), &TypeOf<std::int32_t>());
    EXPECT_EQ(TypeOf<Mode>().GetEnumUnderlyingType(), &TypeOf<std::uint8_t>());
    EXPECT_EQ(type.BaseType()->FullName(), "System.Enum");
    ASSERT_NE(type.EnumMembers(), nullptr);
    EXPECT_TRUE(type.EnumMembers()->IsFlags());
    EXPECT_FALSE(TypeOf<Mode>().EnumMembers()->IsFlags());
    // Index 1 is Unknown because Members keeps registration order and ignores the Preferred mark.
    EXPECT_EQ(type.EnumMembers()->Members()[1].name, "Unknown");
    EXPECT_EQ(TypeOf<Board::Cell>().FullName(), "Zorv.Tests.Enums.Board+Cell");
    EXPECT_EQ(TypeInfo::GetType("Zorv.Tests.Enums.PauseReason, Tests.Enums"), &type);
    EXPECT_EQ(TypeOf<PauseReason>().CreateInstance().As<PauseReason>(), PauseReason::None);
}

TEST(EnumTest, FlagsPrintExactMemberElseGreedyCoverElseNumber) {
    struct Case {
        std::int32_t value;
        const char* text;
    };
    // 255 takes Internal (254) and then User (1). 129 lacks the bits 2 to 64, so it skips Internal
    // and takes Share and User. 136 takes Share but leaves 8, so the whole number is printed. -1
    // is sign-extended to 64 bits and All clears just the low 31, so it stays a number.
    const Case cases[] = {
        {6, "Interstitial, RewardedVideo"},
        {254, "Internal"},
        {255, "User, Internal"},
        {8, "8"},
        {1, "User"},
        {0, "None"},
        {2147483647, "All"},
        {129, "User, Share"},
        {136, "136"},
        {-1, "-1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Enum::ToString(Reason(c.value)), c.text) << c.value;
        EXPECT_EQ(Enum::ToString(Object(Reason(c.value))), c.text) << c.value;
    }
}

TEST(EnumTest, PlainEnumsPrintTheMemberOrTheNumber) {
    EXPECT_EQ(Enum::ToString(Mode::Zen), "Zen");
    EXPECT_EQ(Enum::ToString(static_cast<Mode>(3)), "3");
    // Unsigned formatting; a signed reading of the same byte would give -1.
    EXPECT_EQ(Enum::ToString(static_cast<Mode>(255)), "255");
    EXPECT_EQ(Enum::ToString(Offset::Back), "Back");
    EXPECT_EQ(Enum::ToString(static_cast<Offset>(-128)), "-128");
    // A shared value without a mark prints its first declared name.
    EXPECT_EQ(Enum::ToString(Alias::Second), "First");
}

TEST(EnumTest, ParseReadsNamesNumbersAndCommaLists) {
    struct Case {
        const char* text;
        bool ignoreCase;
        std::int32_t value;
    };
    // INTERNAL,user is 254 | 1 = 255, and repeating Share changes nothing because names are OR-ed.
    // 7 and -1 name no member yet parse, as numbers are checked against the Int32 range alone. The
    // last two cases are the ends of that range.
    const Case cases[] = {
        {"Interstitial, RewardedVideo", false, 6},
        {"interstitial", true, 2},
        {"INTERNAL,user", true, 255},
        {"7", false, 7},
        {"+7", false, 7},
        {"-1", false, -1},
        {"  Share ", false, 128},
        {"Share,Share", false, 128},
        {"Unknown", false, 1},
        {"2147483647", false, 2147483647},
        {"-2147483648", false, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Enum::Parse<PauseReason>(c.text, c.ignoreCase), Reason(c.value)) << c.text;
        PauseReason parsed{};
        EXPECT_TRUE(Enum::TryParse(c.text, c.ignoreCase, parsed)) << c.text;
        EXPECT_EQ(parsed, Reason(c.value)) << c.text;
    }
    EXPECT_EQ(Enum::Parse(TypeOf<Mode>(), "zen", true).As<Mode>(), Mode::Zen);
    EXPECT_EQ(Enum::Parse<Offset>("-3"), Offset::Back);
}

TEST(EnumTest, BadTextIsRejectedWithThePlatformsErrors) {
    struct Case {
        const char* text;
        bool ignoreCase;
        const char* message;
    };
    // The texts 1a and "1, 2" start as numbers but contain a non-digit, so they are retried as
    // names and fail there. A trailing or doubled comma leaves an empty piece that matches no
    // member. Blank text is a separate error, raised before any lookup.
    const Case cases[] = {
        {"interstitial", false, "Requested value 'interstitial' was not found."},
        {"Nope", true, "Requested value 'Nope' was not found."},
        {"User,", false, "Requested value 'User,' was not found."},
        {"User,,Share", false, "Requested value 'User,,Share' was not found."},
        {"1a", false, "Requested value '1a' was not found."},
        {"1, 2", false, "Requested value '1, 2' was not found."},
        {"-", false, "Requested value '-' was not found."},
        {"", false, "Must specify valid information for parsing in the string. (Parameter 'value')"},
        {"   ", false, "Must specify valid information for parsing in the string. (Parameter 'value')"},
    };
    for (const Case& c : cases) {
        try {
            Enum::Parse<PauseReason>(c.text, c.ignoreCase);
            ADD_FAILURE() << c.text;
        } catch (const ArgumentException& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
        // Starts at a nonzero member so that a write by the failing TryParse would show.
        PauseReason untouched = PauseReason::Share;
        EXPECT_FALSE(Enum::TryParse(c.text, c.ignoreCase, untouched)) << c.text;
        EXPECT_EQ(untouched, PauseReason::Share);
    }
}

TEST(EnumTest, NumbersOutsideTheUnderlyingTypeOverflow) {
    struct Case {
        const TypeInfo& type;
        const char* text;
        const char* message;
    };
    // 2147483648 is one past the Int32 maximum. The long run of nines exceeds even 64 bits and is
    // caught while digits accumulate. -129 has magnitude 129 against a limit of 128, and 40000 is
    // above the Int16 maximum of 32767.
    const Case cases[] = {
        {TypeOf<PauseReason>(), "2147483648", "Value was either too large or too small for an Int32."},
        {TypeOf<PauseReason>(), "99999999999999999999999",
         "Value was either too large or too small for an Int32."},
        {TypeOf<Mode>(), "256", "Value was either too large or too small for an unsigned byte."},
        {TypeOf<Mode>(), "-1", "Value was either too large or too small for an unsigned byte."},
        {TypeOf<Offset>(), "-129", "Value was either too large or too small for a signed byte."},
        {TypeOf<Board::Cell>(), "40000", "Value was either too large or too small for an Int16."},
    };
    for (const Case& c : cases) {
        try {
            Enum::Parse(c.type, c.text);
            ADD_FAILURE() << c.text;
        } catch (const OverflowException& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
        Object result;
        EXPECT_FALSE(Enum::TryParse(c.type, c.text, false, result));
    }
    EXPECT_EQ(Enum::Parse<Mode>("255"), static_cast<Mode>(255));
    // A minus sign on zero is accepted even for an unsigned type.
    EXPECT_EQ(Enum::Parse<Mode>("-0"), Mode::Classic);
}

TEST(EnumTest, NamesAndValuesComeInAscendingValue) {
    EXPECT_EQ(Enum::GetNames<Mode>(), (std::vector<std::string_view>{"Classic", "Timed", "Zen"}));
    EXPECT_EQ(Enum::GetValues<Mode>(), (std::vector<Mode>{Mode::Classic, Mode::Timed, Mode::Zen}));
    std::vector<std::string_view> reasons = Enum::GetNames<PauseReason>();
    // Both names of value 1 are counted, since names are listed per member, not per value.
    ASSERT_EQ(reasons.size(), 11u);
    EXPECT_EQ(reasons[0], "None");
    // Preferred does not move User ahead here; it affects MemberFor, so GetName below returns User
    // for 1.
    EXPECT_EQ(reasons[1], "Unknown");
    EXPECT_EQ(reasons[2], "User");
    EXPECT_EQ(reasons[10], "All");
    // The platform orders by the unsigned value, so negative members come last.
    EXPECT_EQ(Enum::GetNames<Offset>(), (std::vector<std::string_view>{"Here", "Ahead", "Back"}));
    EXPECT_EQ(Enum::GetName(TypeOf<PauseReason>(), 1), "User");
    // GetName wants an exact member and does not join User and Interstitial.
    EXPECT_EQ(Enum::GetName(TypeOf<PauseReason>(), 3), "");
}

TEST(EnumTest, IsDefinedAndConversions) {
    EXPECT_TRUE(Enum::IsDefined(PauseReason::Internal));
    // 6 prints as two names but has no member of its own.
    EXPECT_FALSE(Enum::IsDefined(Reason(6)));
    EXPECT_TRUE(Enum::IsDefined(TypeOf<PauseReason>(), std::string_view("Share")));
    EXPECT_FALSE(Enum::IsDefined(TypeOf<PauseReason>(), std::string_view("share")));
    EXPECT_EQ(Enum::ToObject(TypeOf<Mode>(), 5).As<Mode>(), Mode::Zen);
    EXPECT_EQ(Enum::ToObject(TypeOf<Offset>(), -3).As<Offset>(), Offset::Back);
    // The stored byte 0xFD is sign-extended on the way to 64 bits, so -3 survives.
    EXPECT_EQ(Enum::ToInt64(Object(Offset::Back)), -3);
    EXPECT_EQ(Enum::ToInt64(Object(PauseReason::All)), 2147483647);
    // int has no enum details, and an empty Object counts as null, which is checked before its
    // type is read.
    EXPECT_THROW(Enum::ToString(TypeOf<int>(), 1), ArgumentException);
    EXPECT_THROW(Enum::ToString(Object()), ArgumentNullException);
}

}  // namespace
}  // namespace System
