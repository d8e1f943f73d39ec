/*
 * Checks the pairing of the language lists and the default settings on objects built directly,
 * without loading the asset.
 */
#include "sdk/core/ScreenShotData.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Zorv::Ostrel::Core {
namespace {

using GameData::Language;

// Copies the map in its iteration order, so the comparisons depend on order as well as content: in
// the first case English is expected ahead of Turkish although its text was set again last.
std::vector<std::pair<Language, std::string>> Entries(const ScreenShotData& data) {
    std::vector<std::pair<Language, std::string>> entries;
    for (const auto& entry : data.LanguageDict()) entries.emplace_back(entry.Key, entry.Value);
    return entries;
}

TEST(ScreenShotDataTest, LanguageDictPairsByPositionAndALaterRepeatWins) {
    struct Case {
        std::vector<Language> keys;
        std::vector<std::string> values;
        std::vector<std::pair<Language, std::string>> expected;
    };
    const Case cases[] = {
        {{Language::English, Language::Turkish, Language::English},
         {"a", "b", "c"},
         {{Language::English, "c"}, {Language::Turkish, "b"}}},
        // Unequal lists pair only as far as both reach.
        {{Language::English, Language::Turkish, Language::German}, {"a"}, {{Language::English, "a"}}},
        {{Language::German}, {"a", "b"}, {{Language::German, "a"}}},
        {{}, {"a"}, {}},
    };
    for (const Case& c : cases) {
        // A new object for each case, so no list is carried over from the one before.
        ScreenShotData data;
        data.LanguageKeys = c.keys;
        data.LanguageValues = c.values;
        EXPECT_EQ(Entries(data), c.expected);
    }
}

// These values come from the member initialisers, and callers of Instance get the same ones when
// the asset is missing.
TEST(ScreenShotDataTest, DefaultsAreTheToolsTimingsAndScenes) {
    ScreenShotData data;
    EXPECT_FLOAT_EQ(data.ReloadTime, 0.5f);
    EXPECT_FLOAT_EQ(data.SecondsBeforeScreenShot, 3.0f);
    EXPECT_EQ(data.MenuSceneName, "Menu");
    EXPECT_EQ(data.GameSceneName, "Game");
}

}  // namespace
}  // namespace Zorv::Ostrel::Core
