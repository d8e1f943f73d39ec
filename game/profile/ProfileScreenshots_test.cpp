/*
 * Stores a sample profile, boots the menu and saves two pictures, checking only that each file was
 * written and leaving its look to a person.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/render/ScreenCapture.h"
#include "game/menu/testing/MenuFixture.h"
#include "game/profile/ProfileGlass.h"
#include "game/profile/ProfilePopup.h"

namespace {

namespace fs = std::filesystem;
using Engine::Ref;

class ProfilePopupTestScreenshots : public MenuFixture {};

// The bar under the shipped menu and the own profile screen, drawn headless into PNGs beside the test
// program (screenshots/profile_bar.png, screenshots/profile.png) for a person to look at.
TEST_F(ProfilePopupTestScreenshots, TheBarUnderTheMenuAndTheProfileScreen) {
    // Keeps the own view on the stored sample values instead of a fetched profile.
    ProfilePopup::UpdateNeeded = false;
    PlayerPrefsManager::SetNick("WORDSMITH");
    PlayerPrefsManager::SetLevel(12);
    PlayerPrefsManager::SetXPNextLevel(2000);
    PlayerPrefsManager::SetXPCurrentLevel(1000);
    // Fills (1620 - 1000) / (2000 - 1000) = 0.62 of the level.
    PlayerPrefsManager::SetXP(1620);
    PlayerPrefsManager::SetRating("1234.56");
    PlayerPrefsManager::SetStats("4|0|0|3|0|9|1|0|5|2|0|7");
    PlayerPrefsManager::SetTotalScore(GameType::Classic, 4210);
    PlayerPrefsManager::SetTotalScore(GameType::Rationalist, 1880);
    PlayerPrefsManager::SetTotalScore(GameType::Idealist, 960);
    Ref<MenuView> menu = BootWithMenu();
    ASSERT_TRUE(menu);
    _controller->LogoRectTransform()->SetAnchoredPosition({0.0f, MenuView::LOGO_REST_Y});
    const Ref<ProfileGlass> bar = _controller->ProfileGlass();
    ASSERT_TRUE(bar);
    // Set before the bar closes and reopens, so that the opening already finds it in place.
    bar->SetSyncedForTests(true);
    bar->Close();
    bar->Open();
    Settle();

    const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "screenshots";
    fs::create_directories(folder);
    for (const char* name : {"profile_bar", "profile"}) {
        if (std::string(name) == "profile") {
            // Opened only in the second pass, so the first picture shows the menu and bar without
            // the profile over them.
            _controller->OpenProfile(std::nullopt);
            Settle();
        }
        const fs::path shot = folder / (std::string(name) + ".png");
        // Removes an older picture, which would otherwise let the check below pass without a new
        // capture. A missing file is no error here.
        fs::remove(shot);
        Engine::ScreenCapture::CaptureScreenshot(shot.string());
        Frames(1);
        EXPECT_TRUE(fs::exists(shot)) << shot;
    }
}

}  // namespace
