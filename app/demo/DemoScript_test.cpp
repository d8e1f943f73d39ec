// The demo's screenshot script run end to end, headless, as CI runs it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "app/demo/ScriptRunTesting.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Texture2D.h"
#include "engine/World.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Theme.h"
#include "game/popups/Toast.h"
#include "sdk/core/Initializer.h"

namespace App::Demo {
namespace {

namespace fs = std::filesystem;
using Testing::Hex;
using Testing::LoadPng;
using Testing::Near;

const fs::path kRepository = fs::path(__FILE__).parent_path().parent_path().parent_path();
// Screen pixels per canvas unit on the 1080-wide reference phone.
constexpr float kScale = 1080.0f / 375.0f;

// The pixel at canvas units from the screen's centre (y up), as rows are stored bottom-up.
Engine::Color32 At(const Engine::Texture2D& picture, float x, float y) {
    return picture.GetPixel(static_cast<int>(540.0f + x * kScale), static_cast<int>(960.0f + y * kScale));
}

class DemoScriptTest : public ::testing::Test {
protected:
    void TearDown() override {
        fs::remove_all(_folder);
        Testing::ResetAfterRun();
    }
    fs::path _folder = fs::temp_directory_path() / ("demo_script_test_" + std::to_string(::getpid()));
};

// The gallery is what the app opens unless told otherwise.
class DemoScriptShots : public DemoScriptTest,
                        public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(DemoScriptShots, TheScriptTakesTheFiveShotsOfThePopupStack) {
    const std::vector<std::string>& demo = GetParam();
    SCOPED_TRACE(demo.empty() ? "default demo" : demo.back());
    std::vector<std::string> arguments = {"--headless",
                                          "--demo",
                                          "gallery",
                                          "--script",
                                          (kRepository / "assets/demo/popup_stack.txt").string(),
                                          "--screenshot",
                                          (_folder / "shots").string(),
                                          "--data-dir",
                                          (_folder / "data").string()};
    arguments.insert(arguments.end(), demo.begin(), demo.end());
    ::testing::internal::CaptureStderr();
    const int code = RunApp(arguments);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(0, code) << errors;

    std::optional<Engine::Texture2D> shots[5];
    const char* names[] = {"menu", "slide", "popup", "loading", "toast"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        shots[i] = LoadPng(_folder / "shots" / (std::string(names[i]) + ".png"));
        ASSERT_TRUE(shots[i]);
        EXPECT_EQ(1080, shots[i]->Width());
        EXPECT_EQ(1920, shots[i]->Height());
    }
    // The gallery before the test popup comes: the primary button's face beside its label.
    EXPECT_TRUE(Near(At(*shots[0], 140.0f, -11.0f), "#FFC83D")) << Hex(At(*shots[0], 140.0f, -11.0f));
    // Mid-slide the test popup's card has not reached the left half yet: the gallery's board shows there.
    EXPECT_FALSE(Near(At(*shots[1], -100.0f, -30.0f), "#FFFFFF")) << Hex(At(*shots[1], -100.0f, -30.0f));
    // After its slide the card stands in the middle, white, where the gallery's buttons were.
    EXPECT_TRUE(Near(At(*shots[2], 0.0f, -30.0f), "#FFFFFF")) << Hex(At(*shots[2], 0.0f, -30.0f));
    EXPECT_TRUE(Near(At(*shots[2], -100.0f, -30.0f), "#FFFFFF")) << Hex(At(*shots[2], -100.0f, -30.0f));
    // The loading overlay dims the gallery: the primary button goes dark.
    const Engine::Color32 dimmed = At(*shots[3], 140.0f, -11.0f);
    EXPECT_LT(dimmed.r, 140) << Hex(dimmed);
    // The toast card stands at the top, white over the gap between two of the board's tiles.
    EXPECT_TRUE(Near(At(*shots[4], -72.5f, 333.5f - 187.0f - 25.0f), "#FFFFFF"))
        << Hex(At(*shots[4], -72.5f, 333.5f - 187.0f - 25.0f));
    EXPECT_FALSE(Near(At(*shots[0], -72.5f, 333.5f - 187.0f - 25.0f), "#FFFFFF"))
        << Hex(At(*shots[0], -72.5f, 333.5f - 187.0f - 25.0f));
}

INSTANTIATE_TEST_SUITE_P(DemoScriptTest, DemoScriptShots,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"--demo", "gallery"}));

}  // namespace
}  // namespace App::Demo
