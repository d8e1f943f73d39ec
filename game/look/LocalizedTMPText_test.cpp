/*
 * Checks the label against the repository's own assets, so the expected strings come from the same
 * tables the game loads. The fixture sets global state (world, assets folder, language) before
 * each test and puts it back afterwards.
 */
#include "game/look/LocalizedTMPText.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/GameObject.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "sdk/data/Localization.h"

namespace {

using Zorv::Ostrel::GameData::Language;

// Three parent_path calls strip the file name, "look" and "game", which leaves the folder that
// holds "assets". When __FILE__ is a relative path, the result depends on the working directory.
const std::filesystem::path kShippedAssets =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

class LocalizedTMPTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::World::Reset();
        Engine::ResourcePath::SetAssetsFolder(kShippedAssets);
        Localization::SetAutoLocalizationForTests(true);
        Localization::SetLanguage(Language::English);
    }
    void TearDown() override {
        Engine::World::Reset();
        Localization::ResetForTests();
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
    }
};

TEST_F(LocalizedTMPTextTest, ShowsItsKeysTextOnItsElementAndFollowsALanguageSwitch) {
    Engine::Ref<Engine::GameObject> object = Engine::GameObject::Create("Label");
    // Inactive while it is wired, so the label already has its element and key when it first
    // becomes active.
    object->SetActive(false);
    Engine::Ref<Engine::Text> text = object->AddComponent<Engine::Text>();
    Engine::Ref<LocalizedTMPText> label = object->AddComponent<LocalizedTMPText>();
    label->text = text;
    label->key = "general_txt_h_blue";
    object->SetActive(true);
    EXPECT_EQ(Localization::GetText("general_txt_h_blue", Language::English), text->GetText());
    EXPECT_EQ(text->GetText(), label->GetText());

    Localization::SetLanguage(Language::German);
    EXPECT_EQ(Localization::GetText("general_txt_h_blue", Language::German), text->GetText());
    // Guards the check above: if both languages had the same string, it would pass without any
    // switch.
    EXPECT_NE(Localization::GetText("general_txt_h_blue", Language::English), text->GetText());
}

TEST_F(LocalizedTMPTextTest, ItsTextsShowAsRichTextEvenOnAPlainElement) {
    Engine::Ref<Engine::GameObject> object = Engine::GameObject::Create("Label");
    object->SetActive(false);
    Engine::Ref<Engine::Text> text = object->AddComponent<Engine::Text>();
    // Plain on purpose: activating the label must be enough to turn rich text on.
    text->SetSupportRichText(false);
    Engine::Ref<LocalizedTMPText> label = object->AddComponent<LocalizedTMPText>();
    label->text = text;
    label->key = "general_txt_h_blue";
    object->SetActive(true);
    EXPECT_TRUE(text->SupportRichText());

    label->SetText("<b>Play</b> now");
    EXPECT_EQ("<b>Play</b> now", label->GetText());
    const Engine::RichText& shown = text->Parsed();
    EXPECT_EQ(U"Play now", shown.Characters());
    // Indexes count the shown characters without the tags: 0 is the "P" of the bold word, 5 the
    // "n" of "now".
    EXPECT_TRUE(shown.StyleOf(0).bold);
    EXPECT_FALSE(shown.StyleOf(5).bold);
}

TEST_F(LocalizedTMPTextTest, WithoutAnElementItShowsNothingAndReadsEmpty) {
    Engine::Ref<LocalizedTMPText> label =
        Engine::GameObject::Create("Label")->AddComponent<LocalizedTMPText>();
    label->SetText("ignored");
    EXPECT_EQ("", label->GetText());
}

}  // namespace
