/*
 * Checks the naming of language numbers, alone and after a locale has been read, so that the name
 * table and the enum stay in step.
 */
#include "engine/SystemLanguage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Engine::SystemLanguage;
using Engine::SystemLanguageName;

TEST(SystemLanguageName, NamesEveryMemberAndPrintsOtherNumbers) {
    struct Case {
        int number;
        std::string name;
    };
    // 43 is the last member, 44 the first number past the table, and -1 lies below it; a name
    // missing or out of place would shift the later ones.
    const Case cases[] = {
        {0, "Afrikaans"},          {10, "English"}, {28, "Portuguese"}, {38, "Ukrainian"}, {39, "Vietnamese"},
        {40, "ChineseSimplified"}, {43, "Unknown"}, {44, "44"},         {-1, "-1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemLanguageName(static_cast<SystemLanguage>(c.number)), c.name) << c.number;
    }
}

TEST(SystemLanguageName, AgreesWithTheLocaleReading) {
    EXPECT_EQ(SystemLanguageName(Engine::SystemLanguageFromLocale("pt_BR.UTF-8")), "Portuguese");
    EXPECT_EQ(SystemLanguageName(Engine::SystemLanguageFromLocale("zh_CN")), "ChineseSimplified");
    EXPECT_EQ(SystemLanguageName(Engine::SystemLanguageFromLocale("C")), "Unknown");
}

}  // namespace
