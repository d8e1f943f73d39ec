/*
 * Checks the two ways a language enters the program, a device number and stored text, each with a
 * table of inputs and expected results. Neither needs an engine or fixture, since the functions
 * depend only on their argument and the registered members.
 */
#include "sdk/data/Language.h"

#include <gtest/gtest.h>

#include <optional>

namespace Zorv::Ostrel::GameData {
namespace {

TEST(LanguageTest, DeviceLanguagesAboveTheSharedRangeGiveNone) {
    const struct {
        int device;
        std::optional<Language> expected;
    } cases[] = {
        {0, Language::Afrikaans},  {10, Language::English}, {28, Language::PortuguesePortugal},
        {38, Language::Ukrainian}, {2, std::nullopt},  // Basque: no member of that number
        {36, std::nullopt},                            // Thai
        {39, std::nullopt},                            // Vietnamese, not Albanian
        {40, std::nullopt},        {41, std::nullopt},      {42, std::nullopt},
        {43, std::nullopt},  // unrecognised, not Portuguese
        {-1, std::nullopt},        {1000, std::nullopt},
    };
    // The input is streamed after the check so that a failure names its row.
    for (const auto& c : cases) EXPECT_EQ(LanguageFromSystemLanguage(c.device), c.expected) << c.device;
}

// Stored numbers above 38 count here, unlike device numbers: "43" gives Portuguese. "10x" fails on
// the leftover character, 99999999999 on the 32-bit range, and "English, Turkish" because the
// whole text is looked up as one name.
TEST(LanguageTest, StoredTextParsesAsExactNameOrDecimalNumber) {
    const struct {
        const char* text;
        std::optional<Language> expected;
    } cases[] = {
        {"Turkish", Language::Turkish},     {"PortuguesePortugal", Language::PortuguesePortugal},
        {"10", Language::English},          {"43", Language::Portuguese},
        {"2", static_cast<Language>(2)},  // a number parses; the caller checks for a table
        {"turkish", std::nullopt},          {" Turkish", std::nullopt},
        {"Turkish ", std::nullopt},         {"10x", std::nullopt},
        {"99999999999", std::nullopt},      {"", std::nullopt},
        {"English, Turkish", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseLanguage(c.text), c.expected) << c.text;
    EXPECT_EQ(LanguageName(Language::PortuguesePortugal), "PortuguesePortugal");
    EXPECT_EQ(LanguageName(Language::Malay), "Malay");
}

}  // namespace
}  // namespace Zorv::Ostrel::GameData
