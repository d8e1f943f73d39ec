// The introduction before the first online round: the player's nick, close, play over it into the online
// lobby, and the round screen's opening that removes both; and the lobby screens' new text keys in every
// game table.
#include "game/lobby/GameplayIntroPopup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ui/text/Text.h"
#include "game/lobby/GameplayMPLobbyPopup.h"
#include "game/lobby/testing/LobbyFixture.h"
#include "runtime/Enum.h"
#include "sdk/data/Localization.h"

namespace {

using Engine::Ref;

class GameplayIntroPopupTest : public LobbyFixture {
protected:
    // With 80 s left, a lobby opened by play joins the running round instead of waiting for the
    // next. The checks are EXPECT because ASSERT needs a void function; callers assert the
    // returned Ref themselves.
    Ref<GameplayIntroPopup> OpenIntro() {
        GameConfig::SetMode(GameMode::Online);
        ServerAt(80.0);
        Ref<GameplayIntroPopup> intro = _popups->OpenGameplayIntro();
        EXPECT_TRUE(intro);
        EXPECT_TRUE(SettleTop());
        return intro;
    }
};

TEST_F(GameplayIntroPopupTest, ShowsTheNickAsItIsWritten) {
    // The nick carries tags on purpose: the string must come through unchanged and rich text must
    // be off, or it would be drawn bold.
    PlayerPrefsManager::SetNick("<b>Ada</b>");
    Ref<GameplayIntroPopup> intro = OpenIntro();
    ASSERT_TRUE(intro);
    EXPECT_EQ("<b>Ada</b>", intro->UsernameText()->GetText());
    EXPECT_FALSE(intro->UsernameText()->SupportRichText());
    Engine::GameObject* heading = FindChild(intro->GetTransform(), "Heading");
    ASSERT_NE(nullptr, heading);
    EXPECT_EQ(Localization::GetText("intro_txt_welcome"), heading->GetComponent<Engine::Text>()->GetText());
}

TEST_F(GameplayIntroPopupTest, CloseReturnsToTheScreenBelow) {
    Ref<GameplayIntroPopup> intro = OpenIntro();
    ASSERT_TRUE(intro);
    Press(*intro, "CloseButton");
    // The Ref tests false once the popup is destroyed, so this waits out the whole closing.
    ASSERT_TRUE(RunUntil([&] { return !intro; }));
    EXPECT_EQ(StackNow(), Stack{"MenuView"});
    // CloseLast: over the lobby it leaves the lobby.
    Ref<GameplayIntroPopup> over = OpenIntro();
    Press(*over, "PlayButton");
    ASSERT_TRUE(SettleTop());
    // A second introduction now lies over the lobby. Its cross takes off that one alone, so the
    // three screens below stay.
    Ref<GameplayIntroPopup> third = _popups->OpenGameplayIntro();
    ASSERT_TRUE(SettleTop());
    Press(*third, "CloseButton");
    ASSERT_TRUE(RunUntil([&] { return !third; }));
    EXPECT_EQ(StackNow(), (Stack{"MenuView", "GameplayIntroPopup", "GameplayMPLobbyPopup"}));
}

TEST_F(GameplayIntroPopupTest, PlayOpensTheLobbyOverItAndTheRoundRemovesBoth) {
    Ref<GameplayIntroPopup> intro = OpenIntro();
    ASSERT_TRUE(intro);
    Press(*intro, "PlayButton");
    ASSERT_TRUE(SettleTop());
    EXPECT_EQ(StackNow(), (Stack{"MenuView", "GameplayIntroPopup", "GameplayMPLobbyPopup"}));
    auto lobby = Ref<GameplayMPLobbyPopup>(dynamic_cast<GameplayMPLobbyPopup*>(_popups->Top().Get()));
    ASSERT_TRUE(lobby);
    // IsForNewGame holds until the round's reply arrives; at 80 s the reply turns it off and shows
    // the play button pressed next.
    ASSERT_TRUE(RunUntil([&] { return !lobby->IsForNewGame(); }));
    Press(*lobby, "PlayButton");
    // The round screen joins the stack before its opening ends, and the two popups below go only
    // when it has settled, hence two waits.
    ASSERT_TRUE(RunUntil([&] { return Count("GameplayPopup") == 1; }));
    ASSERT_TRUE(SettleTop());
    EXPECT_EQ(StackNow(), (Stack{"MenuView", "GameplayPopup"}));
    EXPECT_FALSE(intro);
    EXPECT_FALSE(lobby);
}

TEST_F(GameplayIntroPopupTest, EveryNewLabelKeyIsInEveryGameTable) {
    const char* keys[] = {"lobby_btn_play", "lobby_txt_solo_title", "intro_txt_welcome", "intro_txt_line1",
                          "intro_txt_line2"};
    // Three parents lead from game/lobby/ and the file's own name up to the root, so the source
    // tree must still be in place when the test runs.
    const std::filesystem::path folder =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets" / "localization";
    int tables = 0;
    for (const std::filesystem::directory_entry& file : std::filesystem::directory_iterator(folder)) {
        const std::string name = file.path().filename().string();
        if (!name.starts_with("Localization_") || file.path().extension() != ".json") continue;
        ++tables;
        // "Localization_English.json" has the stem "Localization_English" and leaves "English",
        // which must be a member of the Language enum.
        const std::string member = file.path().stem().string().substr(std::string("Localization_").size());
        Localization::Language language{};
        ASSERT_TRUE(System::Enum::TryParse(member, language)) << name;
        for (const char* key : keys) {
            const std::string text = Localization::GetText(key, language);
            EXPECT_NE(Localization::MissingText, text) << name << ": " << key;
            EXPECT_FALSE(text.empty()) << name << ": " << key;
            if (language != Localization::Language::English) {
                // A text equal to the English one counts as untranslated, so a word that is
                // rightly the same in both languages would fail here.
                EXPECT_NE(Localization::GetText(key, Localization::Language::English), text)
                    << name << ": " << key << " is not translated";
            }
        }
    }
    // Without the count, an empty folder would pass the loop unnoticed; a new language has to
    // raise it.
    EXPECT_EQ(14, tables);
}

}  // namespace
