// The profile end to end, through RunApp as a player's run goes, scripted by app/e2e/profile.txt: the
// selection submitted on a fresh data folder, the profile bar once the profile has synced, the own
// profile with a new avatar and nickname, then the achievements. The run's edits must reach the
// game-server stand-in's player.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/e2e/testing/StandInRunFixture.h"
#include "engine/PlayerPrefs.h"
#include "engine/Texture2D.h"
#include "game/player/PlayerPrefsManager.h"

namespace App {
namespace {

using Demo::Testing::LoadPng;

class ProfileScriptTest : public Testing::StandInRunFixture {};

TEST_F(ProfileScriptTest, TheNewAvatarAndNicknameReachTheServerAndTheScreensOpenInTurn) {
    ASSERT_EQ(0, RunScript("app/e2e/profile.txt", {"--language", "en"})) << _errors;
    for (const char* name : {"menu_synced", "profile_own", "profile_edited", "achievements"}) {
        std::optional<Engine::Texture2D> shot = LoadPng(ShotPath(name));
        ASSERT_TRUE(shot) << name;
        EXPECT_EQ(1080, shot->Width()) << name;
        EXPECT_EQ(1920, shot->Height()) << name;
    }
    const std::vector<std::string> expected = {
        "popup open LanguageSelectionPopup", "popup open MenuView",          "popup open ProfilePopup",
        "popup close ProfilePopup",          "popup open AchievementsPopup",
    };
    std::vector<std::string> seen;
    for (const std::string& line : PopupLines()) {
        if (std::find(expected.begin(), expected.end(), line) != expected.end()) seen.push_back(line);
    }
    EXPECT_EQ(expected, seen);
    // The bar synced the profile once; the avatar and the nickname went once each.
    EXPECT_EQ(1, _server->RequestCount("getProfile.php"));
    EXPECT_EQ(1, _server->RequestCount("setAvatar.php"));
    EXPECT_EQ(1, _server->RequestCount("udidsave.php"));

    // The server's player is the one the app stored for English.
    const std::string id = Engine::PlayerPrefs::GetString("2023_nudid_EN");
    ASSERT_FALSE(id.empty());
    httplib::Client client("127.0.0.1", _server->Port());
    const httplib::Result answer = client.Get("/en/getProfile.php?&udid=" + id + "&nudid=" + id);
    ASSERT_TRUE(answer);
    ASSERT_EQ(200, answer->status);
    const nlohmann::json profile = nlohmann::json::parse(answer->body);
    EXPECT_EQ("alice", profile.at("nick"));
    EXPECT_EQ(2, profile.at("avatar"));
    const std::string stats = profile.at("v2stats");
    EXPECT_EQ(11, std::count(stats.begin(), stats.end(), '|')) << stats;
    // The app shows and keeps the nickname upper-cased.
    EXPECT_EQ("ALICE", PlayerPrefsManager::GetNick());
}

}  // namespace
}  // namespace App
