/*
 * Checks how the display size and the safe area follow from what was set, and that refused values
 * change nothing. The screen's state is shared by the whole process, so the fixture resets it
 * after each test and the next one starts from 1080 by 1920.
 */
#include "engine/Screen.h"

#include <gtest/gtest.h>

#include "runtime/Exception.h"

namespace Engine {
namespace {

class ScreenTest : public ::testing::Test {
protected:
    void TearDown() override { Screen::Reset(); }
};

TEST_F(ScreenTest, TheSystemSizeIsTheScreensUntilAHostSetsTheDisplays) {
    Screen::SetResolution(540, 960);
    EXPECT_EQ(Screen::SystemWidth(), 540);
    EXPECT_EQ(Screen::SystemHeight(), 960);
    Screen::SetSystemSize(2560, 1440);
    // Changed after the display size was set, to show that the two no longer move together.
    Screen::SetResolution(600, 1000);
    EXPECT_EQ(Screen::SystemWidth(), 2560);
    EXPECT_EQ(Screen::SystemHeight(), 1440);
    EXPECT_THROW(Screen::SetSystemSize(0, 10), System::ArgumentException);
    EXPECT_EQ(Screen::SystemWidth(), 2560);
    Screen::Reset();
    // Reset drops the display size as well, so this is the default screen width again.
    EXPECT_EQ(Screen::SystemWidth(), 1080);
}

TEST_F(ScreenTest, InsetsGiveABottomLeftAreaThatFollowsTheScreenSize) {
    struct Case {
        int width, height;
        Screen::Insets insets;
        Screen::Area area;
    };
    // Insets read left, top, right, bottom and areas x, y, width, height. In the third row 1080 -
    // 10 - 20 gives 1050 and 1920 - 100 - 60 gives 1760.
    const Case cases[] = {
        {1080, 1920, {0, 0, 0, 0}, {0, 0, 1080, 1920}},
        // The top inset (a notch) shortens the area from above, the bottom one lifts its origin.
        {1080, 1920, {0, 100, 0, 0}, {0, 0, 1080, 1820}},
        {1080, 1920, {10, 100, 20, 60}, {10, 60, 1050, 1760}},
        // Insets wider than the screen leave an empty area at the edge, never a negative size.
        {100, 200, {80, 150, 80, 150}, {80, 150, 0, 0}},
        {100, 200, {500, 0, 0, 900}, {100, 200, 0, 0}},
    };
    for (const Case& c : cases) {
        Screen::SetResolution(c.width, c.height);
        Screen::SetSafeAreaInsets(c.insets);
        EXPECT_EQ(Screen::SafeArea(), c.area)
            << c.width << "x" << c.height << " " << c.insets.left << "," << c.insets.top << ","
            << c.insets.right << "," << c.insets.bottom;
    }
    Screen::SetResolution(1080, 1920);
    Screen::SetSafeAreaInsets({0, 100, 0, 50});
    // The insets stay 100 and 50 pixels and are not scaled: 960 - 100 - 50 leaves 810.
    Screen::SetResolution(540, 960);
    EXPECT_EQ(Screen::SafeArea(), (Screen::Area{0, 50, 540, 810}));
}

TEST_F(ScreenTest, NegativeInsetsAreRefusedAndAnAreaReplacesInsets) {
    Screen::SetSafeAreaInsets({0, 10, 0, 0});
    EXPECT_THROW(Screen::SetSafeAreaInsets({0, -1, 0, 0}), System::ArgumentException);
    // The earlier top inset of 10 still holds: 1920 - 10 is 1910.
    EXPECT_EQ(Screen::SafeArea(), (Screen::Area{0, 0, 1080, 1910}));
    Screen::SetSafeArea({1, 2, 3, 4});
    EXPECT_EQ(Screen::SafeArea(), (Screen::Area{1, 2, 3, 4}));
    Screen::SetSafeAreaInsets({0, 20, 0, 0});
    EXPECT_EQ(Screen::SafeArea(), (Screen::Area{0, 0, 1080, 1900}));
    Screen::ClearSafeArea();
    EXPECT_EQ(Screen::SafeArea(), (Screen::Area{0, 0, 1080, 1920}));
}

}  // namespace
}  // namespace Engine
