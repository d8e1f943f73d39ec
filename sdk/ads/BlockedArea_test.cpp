/*
 * Checks the blocked area at two levels through the log lines of the placeholder blocker. The
 * first tests drive a BlockedArea directly, setting the screen, calling Init and then comparing
 * Height() and the lines that SetActive causes. The last test feeds JSON banner settings to a
 * whole BottomArea and compares the lines of a full run of activation, sizing and deactivation.
 * Screen, log, locator and BottomArea state is static, so it is reset around each test and, where
 * cases would disturb one another, between cases.
 */
#include "sdk/ads/BlockedArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/Screen.h"
#include "sdk/ads/BottomArea.h"
#include "sdk/ads/BottomAreaBlockerPlaceholder.h"
#include "sdk/ads/BottomAreaTestScene.h"
#include "sdk/core/Log.h"
#include "sdk/core/ReflectionHelper.h"
#include "sdk/device/NativeData.h"

namespace Zorv::Ostrel::Monetization {
namespace {

using Engine::Console;

class BlockedAreaTest : public Testing::BottomAreaTestScene {
protected:
    // The base scene boots first, and the reset then clears what booting left in the statics;
    // AfterShutdown runs the same two steps in the opposite order.
    void AfterBoot() override {
        BottomAreaTestScene::AfterBoot();
        ResetAll();
    }
    void AfterShutdown() override {
        ResetAll();
        BottomAreaTestScene::AfterShutdown();
    }
    static void ResetAll() {
        Core::Internal::ReflectionHelper::ResetForTests();
        Engine::Application::SetPlatform(Engine::Platform::DesktopPlayer);
        Tools::NativeData::SetInstanceForTests(nullptr);
        Engine::Screen::Reset();
        BottomArea::ResetForTests();
        Core::Log::ResetForTests();
        // Info has to pass the log filter, because the placeholder writes its lines at that level
        // and BlockerLines() reads nothing else.
        Core::Log::SetLogRate(Core::LogLevel::Info);
    }

    // The placeholder blocker's own lines without their times, in order.
    std::vector<std::string> BlockerLines() const {
        // The search text has spaces, so the locator's "Instance created:
        // BottomAreaBlockerPlaceholder" does not match and only the create and destroy lines are
        // gathered.
        std::vector<std::string> lines;
        for (const auto& line : _console.InfoLines()) {
            // A log line ends with its time on a line of its own.
            if (line.find("Bottom area blocker") != std::string::npos)
                lines.push_back(line.substr(0, line.find('\n')));
        }
        return lines;
    }
};

// Height() must cut the fraction off, not round: 120.9 pixels give 120. SafeAreaBased ignores its
// own number, so height 5 with an inset of 63 gives 63. RatioBased multiplies by the screen height
// alone: 0.25 * 2000 = 500, with the inset of 40 left out.
TEST_F(BlockedAreaTest, EachHeightTypeGivesItsPixelHeightToTheBlocker) {
    struct Case {
        const char* name;
        BlockedAreaType type;
        float height;
        int screenHeight;
        int inset;
        int expected;
    };
    const Case cases[] = {
        {"pixels", BlockedAreaType::PixelBased, 120.0f, 2340, 0, 120},
        {"pixels truncated", BlockedAreaType::PixelBased, 120.9f, 2340, 0, 120},
        {"safe area inset", BlockedAreaType::SafeAreaBased, 5.0f, 2340, 63, 63},
        {"share of the screen", BlockedAreaType::RatioBased, 0.1f, 2000, 0, 200},
        {"share of the screen, inset ignored", BlockedAreaType::RatioBased, 0.25f, 2000, 40, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAll();
        _console.Clear();
        // The screen is set before Init, because Init decides from the height at that moment
        // whether a blocker is needed.
        Engine::Screen::SetResolution(1080, c.screenHeight);
        Engine::Screen::SetSafeAreaInsets({0, 0, 0, c.inset});

        BlockedArea area;
        area.Init({c.height, c.type});
        ASSERT_TRUE(area.HasBlocker());
        EXPECT_EQ(c.expected, area.Height());
        area.SetActive(true);
        area.SetActive(false);
        EXPECT_EQ((std::vector<std::string>{
                      "OSTREL/ADS: Bottom area blocker created: " + std::to_string(c.expected) + " px",
                      "OSTREL/ADS: Bottom area blocker destroyed"}),
                  BlockerLines());
    }
}

TEST_F(BlockedAreaTest, TheServiceComesFromTheLocatorAsThePlaceholder) {
    Engine::Screen::SetResolution(1080, 2340);
    BlockedArea area;
    area.Init({120.0f, BlockedAreaType::PixelBased});
    const auto infos = _console.InfoLines();
    // The search compares the whole line, so the locator's message must match to the letter.
    EXPECT_NE(std::find(infos.begin(), infos.end(), "Instance created: BottomAreaBlockerPlaceholder"),
              infos.end());
}

TEST_F(BlockedAreaTest, BannerRelativeRatioFollowsTheStripWhenUsedAndTakesTheServiceAtZero) {
    Engine::Screen::SetResolution(1080, 2000);
    Engine::Screen::SetSafeAreaInsets({0, 0, 0, 30});
    BlockedArea area;
    // The strip is not there yet: still a blocker, since the height follows the banner.
    Engine::Screen::ClearSafeArea();
    // The inset is cleared and no area exists, so the height is 0 here. A PixelBased record of
    // height 0 would get no blocker; this type gets one because its height can grow later.
    area.Init({0.5f, BlockedAreaType::BannerRelativeRatio});
    ASSERT_TRUE(area.HasBlocker());
    EXPECT_EQ(0, area.Height());

    Engine::Screen::SetSafeAreaInsets({0, 0, 0, 30});
    // The two shares differ on purpose: the strip's 0.1 must be used. The banner's 0.08 would give
    // 30 + 0.08 * 2000 * 0.5 = 110. Init is not called again, which shows that the height is
    // worked out at each call.
    BottomArea::SimulateActivationForTests(0.1f, 0.08f);
    // 30 + 0.1 * 2000 * 0.5
    EXPECT_EQ(130, area.Height());
    area.SetActive(true);
    EXPECT_EQ((std::vector<std::string>{"OSTREL/ADS: Bottom area blocker created: 130 px"}), BlockerLines());
}

TEST_F(BlockedAreaTest, NoTypeOrANothingHeightMakesNoBlockerAndActivationIsSilent) {
    Engine::Screen::SetResolution(1080, 2340);
    // The inset is not 0, so a case that wrongly fell back on it would give 63 and fail. The value
    // 42 is outside the enum and must behave like None.
    Engine::Screen::SetSafeAreaInsets({0, 0, 0, 63});
    struct Case {
        const char* name;
        BlockedAreaConfig config;
    };
    const Case cases[] = {
        {"none", {120.0f, BlockedAreaType::None}},
        {"unknown type", {120.0f, static_cast<BlockedAreaType>(42)}},
        {"zero pixels", {0.0f, BlockedAreaType::PixelBased}},
        {"negative pixels", {-50.0f, BlockedAreaType::PixelBased}},
        {"zero share", {0.0f, BlockedAreaType::RatioBased}},
        {"not a number", {std::numeric_limits<float>::quiet_NaN(), BlockedAreaType::PixelBased}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockedArea area;
        area.Init(c.config);
        EXPECT_FALSE(area.HasBlocker());
        EXPECT_EQ(0, area.Height());
        area.SetActive(true);
        area.SetActive(false);
    }
    // The console is not cleared between the cases, so this one check covers them all.
    EXPECT_TRUE(BlockerLines().empty());
}

// Finite heights are cut to the screen: 5000 pixels and 3.0 * 2000 = 6000 both give 2000. Infinity
// is not cut in the same way; it counts as no height, so Init makes no blocker for it.
TEST_F(BlockedAreaTest, HeightsAreBoundedByTheScreenAndInfinityGivesZero) {
    Engine::Screen::SetResolution(1080, 2000);
    BlockedArea tall;
    tall.Init({5000.0f, BlockedAreaType::PixelBased});
    EXPECT_EQ(2000, tall.Height());
    BlockedArea wide;
    wide.Init({3.0f, BlockedAreaType::RatioBased});
    EXPECT_EQ(2000, wide.Height());
    BlockedArea infinite;
    infinite.Init({std::numeric_limits<float>::infinity(), BlockedAreaType::PixelBased});
    EXPECT_EQ(0, infinite.Height());
    EXPECT_FALSE(infinite.HasBlocker());
}

// The view's state is not remembered between calls, so a repeated SetBannerArea(true) creates
// again and a repeated false destroys again. Activate alone writes no blocker line.
TEST_F(BlockedAreaTest, EverySetBannerAreaOfTheBottomAreaPutsTheViewUpOrTakesItDown) {
    struct Case {
        const char* name;
        const char* blocker;
        int inset;
        std::vector<std::string> lines;
    };
    const std::string created = "OSTREL/ADS: Bottom area blocker created: ";
    const std::string destroyed = "OSTREL/ADS: Bottom area blocker destroyed";
    const Case cases[] = {
        {"share of the screen",
         R"({"height":0.1,"heightType":3})",
         0,
         {created + "200 px", created + "200 px", destroyed, destroyed, destroyed, created + "200 px"}},
        {"pixels",
         R"({"height":120,"heightType":1})",
         0,
         {created + "120 px", created + "120 px", destroyed, destroyed, destroyed, created + "120 px"}},
        {"inset",
         R"({"height":0,"heightType":2})",
         63,
         {created + "63 px", created + "63 px", destroyed, destroyed, destroyed, created + "63 px"}},
        // 40 + 162 / 2000 * 2000 * 0.5 while the strip is there; the inset alone once it went.
        {"share of the strip",
         R"({"height":0.5,"heightType":4})",
         40,
         {created + "121 px", created + "121 px", destroyed, destroyed, destroyed, created + "121 px"}},
        {"none", R"({"height":120,"heightType":0})", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAll();
        Engine::Screen::SetResolution(1080, 2000);
        Engine::Screen::SetSafeAreaInsets({0, 0, 0, c.inset});
        // The settings must be in place before the area is made, since its constructor reads the
        // blocker record.
        SetBannerSettings(std::string(R"({"blocker":)") + c.blocker + "}");
        BottomArea area;
        // Drops the lines from construction, and the "destroyed" line that the previous case's
        // area wrote when it went out of scope while still active.
        _console.Clear();
        area.Activate({320, 48});
        area.SetBannerArea(true, 320, 48);
        area.SetBannerArea(true, 320, 48);
        area.SetBannerArea(false, 0, 0);
        area.SetBannerArea(false, 0, 0);
        // The strip going takes the view with it; the next sizing puts it back.
        area.Deactivate();
        // Already inactive, so this call returns early and adds no line. Of the three "destroyed"
        // lines, two come from SetBannerArea(false) and one from the first Deactivate.
        area.Deactivate();
        area.Activate({320, 48});
        area.SetBannerArea(true, 320, 48);
        EXPECT_EQ(c.lines, BlockerLines());
        Frames(1);
    }
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization
