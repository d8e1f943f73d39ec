// The shipped achievement catalogue: read the way the game reads its text assets, its positions, counts and
// points, and its keys in every game table.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "game/player/AchievementData.h"
#include "runtime/Enum.h"
#include "sdk/core/DeveloperData.h"
#include "sdk/data/Localization.h"
#include "sdk/data/OstrelJson.h"

namespace {

namespace fs = std::filesystem;
using Zorv::Ostrel::Tools::JsonObject;
using Zorv::Ostrel::Tools::OstrelJson;
using Catalogue = std::vector<std::shared_ptr<AchievementData>>;

// The first parent_path drops the file name and the next two climb from game/player to the root,
// so this file has to stay two folders deep for the assets folder to be found.
const fs::path kShippedAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
// Statistics have no goal: with the largest 32-bit count required, 2147483647, they practically
// never complete, and a count stops growing only once its entry is complete.
constexpr std::int32_t kStatisticRequired = std::numeric_limits<std::int32_t>::max();
// Positions 62 to 73 hold the statistics, four game types times three places, which with the 62
// achievements before them makes the 74 entries.
constexpr int kFirstStatistic = 62;
constexpr int kEntries = 74;

// The assets folder, loaded resources, developer data and localization are static state shared by
// the whole test program, so each test resets them both before and after itself.
class AchievementCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResourcePath::SetAssetsFolder(kShippedAssets);
        Engine::Resources::UnloadAll();
        Zorv::Ostrel::Core::DeveloperData::ResetForTests();
        Localization::ResetForTests();
    }
    void TearDown() override {
        Localization::ResetForTests();
        Zorv::Ostrel::Core::DeveloperData::ResetForTests();
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
    }

    // The catalogue as the game reads a JSON text asset: the codec's tree, then the typed conversion.
    static Catalogue Load() {
        // ADD_FAILURE with an empty return stands in for ASSERT, which cannot be used in a
        // function that returns a value. Each test's own size assertion then stops it before it
        // indexes the empty catalogue.
        const std::optional<std::string> text = Engine::Resources::LoadText("achievements/catalogue", "json");
        if (!text.has_value()) {
            ADD_FAILURE() << "achievements/catalogue.json is missing";
            return {};
        }
        const JsonObject tree = OstrelJson::Deserialize(*text);
        // Checking the root before the conversion makes a wrong shape fail with its own message
        // rather than as a conversion error.
        if (tree.Kind() != JsonObject::ValueKind::Array) {
            ADD_FAILURE() << "the catalogue is not an array";
            return {};
        }
        // The binding flags are the ones Achievements::LoadCatalogue passes, so the entries here
        // bind as they do in play.
        return OstrelJson::ConvertTo<Catalogue>(tree, OstrelJson::BINDING_FLAGS);
    }

    // Every key the catalogue names, titles and descriptions.
    static std::vector<std::string> Keys(const Catalogue& catalogue) {
        std::vector<std::string> keys;
        // Entries are dereferenced without a check, so none may be null. A full catalogue gives 74
        // times 2, or 148 keys.
        for (const std::shared_ptr<AchievementData>& entry : catalogue) {
            keys.push_back(entry->name);
            keys.push_back(entry->description);
        }
        return keys;
    }
};

TEST_F(AchievementCatalogueTest, EveryEntryReadsWithItsPositionsKeysIconAndTrigger) {
    const Catalogue catalogue = Load();
    // An assertion rather than an expectation, because the loop below indexes up to kEntries - 1
    // and a shorter catalogue would be read past its end.
    ASSERT_EQ(catalogue.size(), static_cast<std::size_t>(kEntries));
    // An event outside this set fails the test, so a new kind of trigger has to be added here as
    // well.
    const std::set<std::string> events{"word_found", "score_reached", "longest_word", "game_end", "share"};
    std::set<std::string> names;
    for (int position = 0; position < kEntries; ++position) {
        SCOPED_TRACE(position);
        const std::shared_ptr<AchievementData>& entry = catalogue[static_cast<std::size_t>(position)];
        // Stops the test on a null entry, since every check after it dereferences the pointer.
        ASSERT_TRUE(entry);
        // The icon follows the position, statistics included: entry 3 needs "achievement_3" and
        // entry 70 needs "achievement_70". Moving an entry therefore means renaming its icon.
        EXPECT_EQ(entry->image, "achievement_" + std::to_string(position));
        if (position < kFirstStatistic) {
            EXPECT_EQ(entry->name, "ach_" + std::to_string(position) + "_name");
            EXPECT_EQ(entry->description, "ach_" + std::to_string(position) + "_desc");
        } else {
            // A statistic's keys come from its own name instead of its position: "stat_first_all"
            // needs the description key "stat_first_all_desc".
            EXPECT_EQ(entry->description, entry->name + "_desc");
        }
        // insert reports false in second when the name is already in the set, which catches a
        // title key used by two entries.
        EXPECT_TRUE(names.insert(entry->name).second) << entry->name << " twice";
        // The count is the player's: the catalogue never carries one.
        EXPECT_EQ(entry->currentCount, 0);
        ASSERT_TRUE(entry->trigger) << entry->name;
        EXPECT_TRUE(events.contains(entry->trigger->Event)) << entry->trigger->Event;
        EXPECT_FALSE(entry->trigger->code.empty());
        for (const std::string& code : entry->trigger->code) EXPECT_FALSE(code.empty());
    }
}

TEST_F(AchievementCatalogueTest, StatisticsAreExactlyTheLastTwelveInTheirOrder) {
    const Catalogue catalogue = Load();
    ASSERT_EQ(catalogue.size(), static_cast<std::size_t>(kEntries));
    // The statistics text's order: all game types, then Classic, Rationalist and Idealist; first, top 3,
    // top 10 within each.
    std::vector<std::string> expected;
    // The type is the outer loop, so an index is three times the type plus the place. Top 10 in
    // Classic is 1 * 3 + 2 = 5, at position 62 + 5 = 67, where AddGameEnd counts it.
    for (const char* type : {"all", "classic", "rationalist", "idealist"}) {
        for (const char* place : {"first", "top3", "top10"}) {
            expected.push_back(std::string("stat_") + place + "_" + type);
        }
    }
    for (int position = 0; position < kEntries; ++position) {
        SCOPED_TRACE(position);
        const AchievementData& entry = *catalogue[static_cast<std::size_t>(position)];
        const bool statistic = entry.name.starts_with("stat_");
        // Comparing the two booleans checks both directions: no achievement may carry the prefix
        // and no statistic may lack it.
        EXPECT_EQ(statistic, position >= kFirstStatistic) << entry.name;
        if (statistic) {
            EXPECT_EQ(entry.name, expected[static_cast<std::size_t>(position - kFirstStatistic)]);
            EXPECT_EQ(entry.requiredCount, kStatisticRequired);
            EXPECT_EQ(entry.pointValue, 0);
            EXPECT_EQ(entry.trigger->Event, "game_end");
        } else {
            EXPECT_GT(entry.pointValue, 0) << entry.name;
            // An achievement must be reachable, so it may not share the count that marks a
            // statistic.
            EXPECT_LT(entry.requiredCount, kStatisticRequired) << entry.name;
        }
    }
}

// The positions are written as plain numbers in AddWordFound, AddGameEnd and AddShare, so an entry
// that moves would make those methods count the wrong thing. This table pins what each position
// stands for.
TEST_F(AchievementCatalogueTest, RequiredCountsAndPointsMatchWhatEachPositionCounts) {
    struct Row {
        int first, last;                     // positions, inclusive
        std::vector<std::int32_t> required;  // one per position, or one for all of them
        std::vector<std::int32_t> points;
        const char* what;
    };
    // Rows must be in ascending order and touch each other. In the second row, position 5 is the
    // third of its range, so it needs a count of 1, shared by the row, and 20 points.
    const Row table[] = {
        {0, 2, {1}, {10}, "first solo, online and pass-and-play round"},
        {3, 7, {1}, {10, 15, 20, 30, 50}, "a word of 6 to 10 letters"},
        {8, 12, {1}, {10, 15, 20, 30, 40}, "50 to 250 points in a round"},
        {13, 14, {3}, {30, 40}, "100 and 150 points in rounds in a row"},
        {15, 16, {25, 250}, {15, 40}, "five-letter words"},
        {17, 18, {10, 50}, {20, 40}, "seven-letter words"},
        {19, 20, {5, 25}, {30, 60}, "nine-letter words"},
        {21, 24, {100, 1000, 5000, 20000}, {10, 20, 40, 80}, "words"},
        {25, 27, {1}, {10}, "shares"},
        {28, 28, {1}, {50}, "an online round over 1000 points"},
        {29, 32, {5, 3, 2, 3}, {30, 40, 50, 80}, "online streaks: top 10, top 3, first twice and thrice"},
        {33, 35, {1}, {20, 30, 50}, "a 5-, 7- and 9-letter word in the last 2 s"},
        {36, 38, {1}, {25, 20, 30}, "ZORV, then a 4- and a 5-letter word after its reverse"},
        {39, 42, {10, 100, 500, 2000}, {10, 20, 40, 80}, "rounds"},
        {43, 46, {1}, {15, 30, 50, 100}, "a share of the round's words"},
        {47, 50, {1}, {15, 30, 50, 100}, "a share of the round's score"},
        {51, 54, {1}, {15, 20, 30, 50}, "the round's longest word early"},
        {55, 56, {1}, {15, 20}, "exactly 10th and exactly 3rd online"},
        {57, 61, {1, 5, 25, 100, 500}, {20, 30, 50, 80, 150}, "first places"},
    };
    const Catalogue catalogue = Load();
    ASSERT_EQ(catalogue.size(), static_cast<std::size_t>(kEntries));
    int covered = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        // covered is the first position no row has claimed yet. After the row 0 to 2 it is 3, so
        // the next row has to start at exactly 3.
        ASSERT_EQ(row.first, covered) << "the table has a gap or an overlap";
        for (int position = row.first; position <= row.last; ++position) {
            SCOPED_TRACE(position);
            const std::size_t at = static_cast<std::size_t>(position - row.first);
            const AchievementData& entry = *catalogue[static_cast<std::size_t>(position)];
            // A list of one value serves the whole row. Otherwise at() throws when the list is
            // shorter than the range, so a badly written row fails the test instead of reading
            // past the list.
            EXPECT_EQ(entry.requiredCount, row.required.size() == 1 ? row.required[0] : row.required.at(at));
            EXPECT_EQ(entry.pointValue, row.points.size() == 1 ? row.points[0] : row.points.at(at));
        }
        covered = row.last + 1;
    }
    // The table must end right before the statistics, which have a test of their own.
    EXPECT_EQ(covered, kFirstStatistic);
}

TEST_F(AchievementCatalogueTest, EveryTitleDescriptionAndProfileLabelIsInEveryGameTable) {
    const Catalogue catalogue = Load();
    ASSERT_EQ(catalogue.size(), static_cast<std::size_t>(kEntries));
    std::vector<std::string> keys = Keys(catalogue);
    // The profile labels go through the same lookups as the catalogue's keys, which makes 148 + 7
    // = 155 keys for each language.
    for (const char* label :
         {"profile_txt_level", "profile_txt_rating", "profile_txt_first", "profile_txt_top10",
          "profile_txt_points", "general_txt_score", "profile_ach_txt_leftachivemnts"}) {
        keys.emplace_back(label);
    }
    const std::vector<Localization::Language> languages = Localization::GetAvailableLanguages();
    // The count is fixed so that a language dropping out of the list fails here instead of
    // silently shortening the loop.
    ASSERT_EQ(languages.size(), 14u);
    for (const Localization::Language language : languages) {
        const std::string member = System::Enum::ToString(language);
        SCOPED_TRACE(member);
        for (const std::string& key : keys) {
            const std::string text = Localization::GetText(key, language);
            // A missing key shows up as the placeholder text, while a key present with no text
            // comes back empty, so both are checked.
            EXPECT_NE(text, Localization::MissingText) << key;
            EXPECT_FALSE(text.empty()) << key;
        }
        // English would be compared with itself below and fail every time. Titles are left out of
        // that comparison too, so a title may read the same in two languages.
        if (language == Localization::Language::English) continue;
        // Descriptions are sentences: one that reads as English's is an untranslated copy.
        for (const std::shared_ptr<AchievementData>& entry : catalogue) {
            EXPECT_NE(Localization::GetText(entry->description, language),
                      Localization::GetText(entry->description, Localization::Language::English))
                << entry->description;
        }
    }
}

}  // namespace
