/*
 * Tests the achievements screen against the catalogue of a booted menu scene. Each test boots
 * through the fixture, edits the shared catalogue entries in place, and only then opens the popup,
 * because the popup reads counts, points and images once while it is created. The checks then
 * compare items, texts, glow and badges with the edited data, and the last test saves a picture of
 * the screen.
 */
#include "game/player/AchievementsPopup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/menu/testing/MenuFixture.h"
#include "game/player/AchievementData.h"
#include "game/player/AchievementItem.h"
#include "game/player/Achievements.h"
#include "sdk/data/Localization.h"

namespace {

namespace fs = std::filesystem;
using Engine::Ref;

// Expectation failures in the helpers do not stop a test, so each test checks the returned data,
// and where it uses the popup also that, with ASSERT before going on.
class AchievementsPopupTest : public MenuFixture {
protected:
    // The scene's catalogue, every count at 0 and no points, so each test sets only what it reads.
    std::vector<std::shared_ptr<AchievementData>> BootWithCleanCatalogue() {
        // The scene has to be up first: the Achievements instance belongs to it.
        BootWithMenu();
        Ref<Achievements> achievements = Achievements::Instance();
        EXPECT_TRUE(achievements);
        if (!achievements) return {};
        const auto& data = achievements->achievementData();
        EXPECT_EQ(static_cast<int>(data.size()), Achievements::CATALOGUE_SIZE);
        // The entries are shared pointers, so this writes to the live catalogue that the popup
        // will read.
        for (const std::shared_ptr<AchievementData>& entry : data) entry->currentCount = 0;
        // The vector is copied but its entries are still the live ones, so later edits by a test
        // reach the popup too.
        return data;
    }

    // Call it after the catalogue edits; changes made later would not reach the items already
    // built.
    Ref<AchievementsPopup> Open() {
        Ref<AchievementsPopup> popup = _controller->OpenAchievements();
        Settle();
        return popup;
    }

    // The expected summary, built apart from the screen: each "%@" in turn replaced by the number.
    static std::string Summary(int complete, int shown, int points) {
        std::string text = Localization::GetText("profile_ach_txt_leftachivemnts");
        // With 2, 62 and 30, a text "%@/%@: %@" would become "2/62: 30". The inserted digits
        // contain no "%@", so each search finds the next placeholder.
        for (int value : {complete, shown, points}) {
            const std::size_t at = text.find("%@");
            if (at == std::string::npos) break;
            text.replace(at, 2, std::to_string(value));
        }
        return text;
    }
};

TEST_F(AchievementsPopupTest, EachEntryGetsItsKindProgressPointsAndBadge) {
    const auto data = BootWithCleanCatalogue();
    ASSERT_FALSE(data.empty());
    struct Case {
        int required;
        int current;
        const char* image;
        bool advanced;
        const char* progress;  // advanced only
        const char* badge;     // the sprite the badge shows
    };
    // The rows cover both item kinds, locked and earned, rounding down (1 of 3 is 33.3, "%33") and
    // up (2 of 3 is 66.7, "%67"), and an image that does not exist, which must fall back to the
    // default icon.
    const Case cases[] = {
        {1, 0, "achievement_0", false, "", "ui/badge_locked"},
        {1, 1, "achievement_1", false, "", "AchievementIcons/achievement_1"},
        {4, 3, "achievement_2", true, "%75", "ui/badge_locked"},
        {3, 1, "achievement_3", true, "%33", "ui/badge_locked"},
        {3, 2, "achievement_4", true, "%67", "ui/badge_locked"},
        {5, 5, "achievement_5", true, "%100", "AchievementIcons/achievement_5"},
        {2, 2, "no_such_icon", true, "%100", "AchievementIcons/achievement_default"},
    };
    const int n = static_cast<int>(std::size(cases));
    for (int i = 0; i < n; ++i) {
        data[i]->requiredCount = cases[i].required;
        data[i]->currentCount = cases[i].current;
        data[i]->image = cases[i].image;
        // Points run from 10 to 16, a different number per entry, so a text placed on the wrong
        // item fails.
        data[i]->pointValue = 10 + i;
    }
    Ref<AchievementsPopup> popup = Open();
    ASSERT_TRUE(popup);
    // Item i is compared with case i below. That pairing holds because the statistics come after
    // the achievements, so no entry is skipped among the first seven.
    ASSERT_GE(static_cast<int>(popup->Items().size()), n);
    const std::string score = Localization::GetText("general_txt_score");
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const Ref<AchievementItem>& item = popup->Items()[i];
        // The cast tells the kinds apart: it is null for a simple item, which has no progress text
        // to check.
        auto* advanced = dynamic_cast<AdvancedAchievementItem*>(item.Get());
        EXPECT_EQ(advanced != nullptr, cases[i].advanced);
        if (advanced) {
            EXPECT_EQ(advanced->ProgressText()->GetText(), cases[i].progress);
        }
        EXPECT_EQ(item->PointText()->GetText(), std::to_string(10 + i) + " " + score);
        EXPECT_FALSE(item->PointText()->SupportRichText());
        ASSERT_TRUE(item->Image()->GetSprite());
        // Compares the sprite objects themselves, so it relies on LoadSprite returning the same
        // object for the same path.
        EXPECT_EQ(item->Image()->GetSprite(), Engine::Resources::LoadSprite(cases[i].badge))
            << cases[i].badge;
    }
}

TEST_F(AchievementsPopupTest, StatisticsAreNotListedAndTheSummaryCountsTheEarnedOnes) {
    const auto data = BootWithCleanCatalogue();
    ASSERT_FALSE(data.empty());
    int achievements = 0;
    // All points go to 0 first, so the total can come only from the values set below.
    for (const auto& entry : data) {
        entry->pointValue = 0;
        if (entry->name.rfind("stat_", 0) != 0) ++achievements;
    }
    // Complete statistics count neither as shown nor as earned.
    data[Achievements::FIRST_STATISTIC]->currentCount = data[Achievements::FIRST_STATISTIC]->requiredCount;
    // A large value on a complete statistic: if statistics were counted, the total would be off by
    // 1000.
    data[Achievements::FIRST_STATISTIC]->pointValue = 1000;
    data[0]->currentCount = data[0]->requiredCount;
    data[0]->pointValue = 25;
    data[7]->currentCount = data[7]->requiredCount;
    data[7]->pointValue = 5;
    // An incomplete entry's points are not earned.
    data[8]->currentCount = 0;
    // Likewise 400 would show in the total if incomplete entries gave points.
    data[8]->pointValue = 400;

    Ref<AchievementsPopup> popup = Open();
    ASSERT_TRUE(popup);
    EXPECT_EQ(static_cast<int>(popup->Items().size()), achievements);
    // Ties the count taken by name prefix to the catalogue's fixed shape: 62 achievements before
    // the first statistic.
    EXPECT_EQ(achievements, Achievements::FIRST_STATISTIC);
    for (const auto& entry : popup->Entries()) EXPECT_NE(entry->name.rfind("stat_", 0), 0u) << entry->name;
    // Two earned entries, 0 and 7, worth 25 + 5 = 30 points.
    EXPECT_EQ(popup->TitleText()->GetText(), Summary(2, achievements, 30));
    EXPECT_EQ(popup->TitleText()->GetText().find("%@"), std::string::npos);
    EXPECT_FALSE(popup->TitleText()->SupportRichText());
}

TEST_F(AchievementsPopupTest, TheFirstItemStartsSelectedAndATapMovesTheSelection) {
    const auto data = BootWithCleanCatalogue();
    ASSERT_FALSE(data.empty());
    Ref<AchievementsPopup> popup = Open();
    ASSERT_TRUE(popup);
    ASSERT_GE(popup->Items().size(), 3u);
    // Checks the glow of every item, not just the selected one, so a glow left on the previous
    // item fails. Using one index for items and data works because the achievements come first in
    // the catalogue.
    auto expectSelected = [&](std::size_t selected) {
        EXPECT_EQ(popup->CurrentItem(), popup->Items()[selected]);
        for (std::size_t i = 0; i < popup->Items().size(); ++i)
            EXPECT_EQ(popup->Items()[i]->GlowShown(), i == selected) << i;
        EXPECT_EQ(popup->AchievementTitle()->GetText(), Localization::GetText(data[selected]->name));
        EXPECT_EQ(popup->AchievementDescription()->GetText(),
                  Localization::GetText(data[selected]->description));
    };
    {
        SCOPED_TRACE("opened");
        expectSelected(0);
    }
    // The comparison above would also pass with two empty texts; this rules that out.
    EXPECT_FALSE(popup->AchievementTitle()->GetText().empty());
    EXPECT_FALSE(popup->AchievementTitle()->SupportRichText());
    EXPECT_FALSE(popup->AchievementDescription()->SupportRichText());
    // The repeated 1 taps the item that is already selected, which must stay lit.
    for (std::size_t tapped : {2u, 1u, 1u}) {
        SCOPED_TRACE(tapped);
        popup->Items()[tapped]->Button()->Press();
        expectSelected(tapped);
    }
}

TEST_F(AchievementsPopupTest, TheCrossClosesTheScreenAndTheTextsFit) {
    const auto data = BootWithCleanCatalogue();
    ASSERT_FALSE(data.empty());
    // Completes every third entry, so earned and locked items are both on screen when the texts
    // are measured.
    for (std::size_t i = 0; i < data.size(); i += 3) data[i]->currentCount = data[i]->requiredCount;
    Ref<AchievementsPopup> popup = Open();
    ASSERT_TRUE(popup);
    EXPECT_GT(ExpectTextsFit(*popup, "achievements", true), 3);
    EXPECT_TRUE(_controller->IsOpen<AchievementsPopup>());
    popup->CloseButton()->Press();
    // Lets the close finish before the controller is asked about it.
    Settle();
    EXPECT_FALSE(_controller->IsOpen<AchievementsPopup>());
    // The menu must be all that is left on the stack.
    EXPECT_EQ(StackNow(), Stack{"MenuView"});
}

// The screen, drawn headless into screenshots/achievements.png beside the test program.
TEST_F(AchievementsPopupTest, ScreenshotOfTheScreen) {
    const auto data = BootWithCleanCatalogue();
    ASSERT_FALSE(data.empty());
    for (std::size_t i = 0; i < data.size(); i += 3) data[i]->currentCount = data[i]->requiredCount;
    // Together with the line above this gives three states: complete, halfway and untouched. The
    // division drops the remainder, so 5 gives 2, and a required count of 1 gives 0 and stays
    // locked.
    for (std::size_t i = 1; i < data.size(); i += 3) data[i]->currentCount = data[i]->requiredCount / 2;
    Open();
    // Finds the folder from the running program and not the working directory; /proc/self/exe
    // exists on Linux.
    const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "screenshots";
    fs::create_directories(folder);
    const fs::path shot = folder / "achievements.png";
    // Removes a picture from an earlier run, so that the existence check below proves this run
    // wrote one.
    fs::remove(shot);
    Engine::ScreenCapture::CaptureScreenshot(shot.string());
    // The capture is only requested above; a frame has to run before the file is looked for.
    Frames(1);
    EXPECT_TRUE(fs::exists(shot)) << shot;
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(_console.ErrorLines().empty()) << _console.ErrorLines().front();
}

}  // namespace
