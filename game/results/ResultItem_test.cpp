/*
 * Checks result rows through their real templates: each test instantiates a row, drives its public
 * setters and reads the outcome back from the button, texts and images. Clicks are delivered
 * straight to the button's handler, so no pointer position or layout is involved. The world is
 * reset around every test.
 */
#include "game/results/ResultItem.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/World.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/events/PointerEventData.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/results/AdvancedResultItem.h"

namespace {

class ResultItemTest : public ::testing::Test {
protected:
    // Resetting both before and after keeps objects left by one test from reaching the next,
    // whichever ran first.
    void SetUp() override { Engine::World::Reset(); }
    void TearDown() override { Engine::World::Reset(); }

    static void Click(ResultItem& item) {
        Engine::PointerEventData click(nullptr);
        // The button decides whether the click counts, so a disabled one can be tested the same
        // way.
        item.Button()->OnPointerClick(click);
    }
};

TEST_F(ResultItemTest, OneClickActionAtATimeAndTheButtonFollowsIt) {
    const Engine::Ref<ResultItem> item = Engine::Instantiate(ResultItem::Template());
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->Button()->Interactable()) << "a row without an action is not clickable";
    int first = 0;
    int second = 0;
    item->SetOnClick(System::Action<>([&] { ++first; }));
    EXPECT_TRUE(item->Button()->Interactable());
    Click(*item);
    item->SetOnClick(System::Action<>([&] { ++second; }));
    Click(*item);
    // Both clicks have happened by now; a relay added twice or a kept listener would push one of
    // the counters past 1.
    EXPECT_EQ(1, first) << "the earlier action is replaced, not kept beside the new one";
    EXPECT_EQ(1, second);
    item->SetOnClick({});
    EXPECT_FALSE(item->Button()->Interactable());
    // A click after clearing must change nothing, so `second` stays at 1.
    Click(*item);
    EXPECT_EQ(1, second);
}

TEST_F(ResultItemTest, TheRowsShowTheirDataAndANullIconHidesIt) {
    // The derived row is used because it covers the shared setters as well as its own extra line
    // and height.
    const Engine::Ref<AdvancedResultItem> item = Engine::Instantiate(AdvancedResultItem::Template());
    ASSERT_TRUE(item);
    item->SetIndex(3);
    // The markup is deliberate: the text must come back with its tags intact.
    item->SetUserName("<b>NICK</b>");
    item->SetPoints("12\"345");
    item->SetLevel(50);
    item->SetExtraData("54.3 % - PLANTS");
    item->SetTextColors(Engine::Color::White());
    EXPECT_EQ("3", item->IndexText()->GetText());
    EXPECT_EQ("<b>NICK</b>", item->UserNameText()->GetText());
    EXPECT_FALSE(item->UserNameText()->SupportRichText()) << "names from the server show literally";
    EXPECT_EQ("50", item->LevelText()->GetText());
    EXPECT_EQ("54.3 % - PLANTS", item->ExtraDataText()->GetText());
    EXPECT_EQ(Engine::Color::White(), item->PointsText()->Color());
    EXPECT_EQ(AdvancedResultItem::HEIGHT, item->GetHolderSizeY());
    // Hiding comes first, so the later call with a sprite also proves that a hidden icon is
    // switched on again.
    item->SetIcon(nullptr);
    EXPECT_FALSE(item->IconImage()->GetGameObject().IsActiveSelf());
    auto sprite = std::make_shared<Engine::Sprite>("cup", std::make_shared<Engine::Texture2D>(4, 4),
                                                   Engine::Rect{0, 0, 4, 4});
    item->SetIcon(sprite);
    EXPECT_TRUE(item->IconImage()->GetGameObject().IsActiveSelf());
    EXPECT_EQ(sprite, item->IconImage()->GetSprite());
}

}  // namespace
