/*
 * Checks how AchievementData maps to JSON, once reading a catalogue text and once writing an entry
 * and reading it back. Both tests hold that the trigger's member Event goes by "event" and that
 * the current count passes in neither direction.
 */
#include "game/player/AchievementData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/data/OstrelJson.h"

namespace {

using Zorv::Ostrel::Tools::OstrelJson;

TEST(AchievementDataTest, ACatalogueEntryReadsItsMembersAndNeverTheCount) {
    // The text carries a currentCount of 7 on purpose: the 0 expected below shows that the value
    // is ignored, not merely absent.
    const std::string json = R"([{"name":"ach_first_word","description":"ach_first_word_desc",
        "image":"achievement_3","requiredCount":10,"currentCount":7,"pointValue":25,
        "trigger":{"event":"word_found","code":["len>=3","any"]}}])";
    const auto catalogue = OstrelJson::Deserialize<std::vector<std::shared_ptr<AchievementData>>>(json);
    ASSERT_EQ(1u, catalogue.size());
    const AchievementData& entry = *catalogue[0];
    EXPECT_EQ("ach_first_word", entry.name);
    EXPECT_EQ("ach_first_word_desc", entry.description);
    EXPECT_EQ("achievement_3", entry.image);
    EXPECT_EQ(10, entry.requiredCount);
    EXPECT_EQ(0, entry.currentCount);
    EXPECT_EQ(25, entry.pointValue);
    ASSERT_TRUE(entry.trigger);
    EXPECT_EQ("word_found", entry.trigger->Event);
    EXPECT_EQ((std::vector<std::string>{"len>=3", "any"}), entry.trigger->code);
}

TEST(AchievementDataTest, WritingUsesTheCatalogueNamesAndLeavesTheCountOut) {
    auto entry = std::make_shared<AchievementData>();
    entry->name = "stat_first_places";
    entry->image = "achievement_62";
    entry->requiredCount = 1;
    entry->currentCount = 99;
    entry->trigger = std::make_shared<AchievementTrigger>();
    entry->trigger->Event = "game_end";
    const std::string json = OstrelJson::Serialize(entry);
    EXPECT_EQ(std::string::npos, json.find("currentCount")) << json;
    EXPECT_NE(std::string::npos, json.find(R"("event":"game_end")")) << json;
    // find is case-sensitive, so the "event" checked above does not match here; only the C++
    // member name leaking into the text would.
    EXPECT_EQ(std::string::npos, json.find("Event")) << json;

    const auto back = OstrelJson::Deserialize<std::shared_ptr<AchievementData>>(json);
    ASSERT_TRUE(back);
    EXPECT_EQ("stat_first_places", back->name);
    // The 99 set before writing never reached the text, so the entry read back keeps the member's
    // initial 0.
    EXPECT_EQ(0, back->currentCount);
    EXPECT_EQ("game_end", back->trigger->Event);
}

}  // namespace
