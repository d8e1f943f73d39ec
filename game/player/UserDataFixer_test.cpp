#include "game/player/UserDataFixer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Language = UserDataFixer::Language;

// Every number from -1 to 45: the members with a code of their own, everything else English's.
TEST(UserDataFixer, KeyCodeOfEveryNumber) {
    const std::map<int, std::string> own{
        {0, "AF"},  {1, "AR"},  {4, "BU"},  {7, "CS"},  {8, "DA"},  {9, "NL"},  {10, "EN"}, {13, "FI"},
        {14, "FR"}, {15, "DE"}, {16, "GR"}, {17, "HE"}, {18, "HU"}, {19, "IS"}, {20, "ID"}, {21, "IT"},
        {22, "JA"}, {24, "LV"}, {25, "LT"}, {26, "NO"}, {27, "PL"}, {28, "PT"}, {29, "RO"}, {30, "RU"},
        {31, "HR"}, {32, "SK"}, {33, "SL"}, {34, "ES"}, {35, "SE"}, {37, "TR"}, {38, "UK"}, {39, "AL"},
        {40, "AZ"}, {41, "KK"}, {42, "MA"}, {43, "BR"},
    };
    for (int number = -1; number <= 45; ++number) {
        const auto found = own.find(number);
        const std::string expected = found == own.end() ? "EN" : found->second;
        EXPECT_EQ(UserDataFixer::GetLangCode(static_cast<Language>(number)), expected) << number;
    }
}

TEST(UserDataFixer, NamedMembersKeepTheirCodes) {
    EXPECT_EQ(UserDataFixer::GetLangCode(Language::Korean), "EN");
    EXPECT_EQ(UserDataFixer::GetLangCode(Language::Portuguese), "BR");
    EXPECT_EQ(UserDataFixer::GetLangCode(Language::PortuguesePortugal), "PT");
    EXPECT_EQ(UserDataFixer::GetLangCode(Language::Swedish), "SE");
    EXPECT_EQ(UserDataFixer::GetLangCode(Language::Bulgarian), "BU");
}

}  // namespace
