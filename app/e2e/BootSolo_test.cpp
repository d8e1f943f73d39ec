// The game's first start end to end, through RunApp as a player's run goes: the loader, the language
// selection on a fresh data folder, the menu, the settings, the solo lobby and a round, scripted by
// app/e2e/boot_solo.txt, against the game-server stand-in in-process.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/e2e/testing/StandInRunFixture.h"
#include "engine/Texture2D.h"
#include "game/round/GameConfig.h"
#include "game/round/GameInfoData.h"
#include "game/server/DataRequest.h"

namespace App {
namespace {

using Demo::Testing::LoadPng;

class BootSoloTest : public Testing::StandInRunFixture {
protected:
    int Run(const std::vector<std::string>& extra) { return RunScript("app/e2e/boot_solo.txt", extra); }
};

TEST_F(BootSoloTest, AFirstStartReachesASoloRoundThroughTheSelectionMenuAndSettings) {
    ASSERT_EQ(0, Run({})) << _errors;
    for (const char* name : {"logo", "selection", "menu", "settings", "round"}) {
        std::optional<Engine::Texture2D> shot = LoadPng(ShotPath(name));
        ASSERT_TRUE(shot) << name;
        EXPECT_EQ(1080, shot->Width()) << name;
        EXPECT_EQ(1920, shot->Height()) << name;
    }
    const std::vector<std::string> expected = {
        "popup open LanguageSelectionPopup", "popup open MenuView",
        "popup open SettingsPopup",          "popup close SettingsPopup",
        "popup open GameplaySPLobbyPopup",   "popup open GameplayPopup",
    };
    std::vector<std::string> seen;
    for (const std::string& line : PopupLines()) {
        if (std::find(expected.begin(), expected.end(), line) != expected.end()) seen.push_back(line);
    }
    EXPECT_EQ(expected, seen);
    // The round is a solo board of the chosen language.
    ASSERT_TRUE(GameConfig::Data());
    EXPECT_EQ(16u, GameConfig::Data()->board.size());
    EXPECT_EQ(GameMode::Solo, GameConfig::Mode());
    // The loader handed the remote endpoint to the requests.
    EXPECT_EQ(_server->EndPoint(), DataRequest::EndPoint);
}

TEST_F(BootSoloTest, AnOfflineFirstStartReachesTheSameRound) {
    ASSERT_EQ(0, Run({"--offline"})) << _errors;
    EXPECT_TRUE(std::filesystem::exists(ShotPath("round")));
    const std::vector<std::string> lines = PopupLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "popup open GameplayPopup"), lines.end());
    ASSERT_TRUE(GameConfig::Data());
    EXPECT_EQ(16u, GameConfig::Data()->board.size());
}

TEST_F(BootSoloTest, ALaterStartOpensTheMenuWithoutTheSelection) {
    ASSERT_EQ(0, Run({})) << _errors;
    ResetBetweenRuns();
    _console.Clear();
    const int code = RunWithData({"--headless", "--trace", "--fps", "60", "--seconds", "5"});
    ASSERT_EQ(0, code) << _errors;
    const std::vector<std::string> lines = PopupLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "popup open MenuView"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "popup open LanguageSelectionPopup"), lines.end());
}

}  // namespace
}  // namespace App
