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
#include "sdk/core/Log.h"
#include "sdk/core/ReflectionHelper.h"
#include "sdk/device/NativeData.h"

namespace Zorv::Ostrel::Monetization {
namespace {

using Engine::Console;

class BlockedAreaTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        Core::Internal::ReflectionHelper::ResetForTests();
        Engine::Application::SetPlatform(Engine::Platform::DesktopPlayer);
        Tools::NativeData::SetInstanceForTests(nullptr);
        Engine::Screen::Reset();
        BottomArea::ResetForTests();
        Core::Log::ResetForTests();
        Core::Log::SetLogRate(Core::LogLevel::Info);
    }

    // The placeholder blocker's own lines without their times, in order.
    std::vector<std::string> BlockerLines() const {
        std::vector<std::string> lines;
        for (const auto& line : _console.InfoLines()) {
            // A log line ends with its time on a line of its own.
            if (line.find("Bottom area blocker") != std::string::npos)
                lines.push_back(line.substr(0, line.find('\n')));
        }
        return lines;
    }

    Console::Capture _console;
};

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
    EXPECT_NE(std::find(infos.begin(), infos.end(), "Instance created: BottomAreaBlockerPlaceholder"),
              infos.end());
}

TEST_F(BlockedAreaTest, BannerRelativeRatioFollowsTheStripWhenUsedAndTakesTheServiceAtZero) {
    Engine::Screen::SetResolution(1080, 2000);
    Engine::Screen::SetSafeAreaInsets({0, 0, 0, 30});
    BlockedArea area;
    // The strip is not there yet: still a blocker, since the height follows the banner.
    Engine::Screen::ClearSafeArea();
    area.Init({0.5f, BlockedAreaType::BannerRelativeRatio});
    ASSERT_TRUE(area.HasBlocker());
    EXPECT_EQ(0, area.Height());

    Engine::Screen::SetSafeAreaInsets({0, 0, 0, 30});
    BottomArea::SimulateActivationForTests(0.1f, 0.08f);
    // 30 + 0.1 * 2000 * 0.5
    EXPECT_EQ(130, area.Height());
    area.SetActive(true);
    EXPECT_EQ((std::vector<std::string>{"OSTREL/ADS: Bottom area blocker created: 130 px"}), BlockerLines());
}

TEST_F(BlockedAreaTest, NoTypeOrANothingHeightMakesNoBlockerAndActivationIsSilent) {
    Engine::Screen::SetResolution(1080, 2340);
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
    EXPECT_TRUE(BlockerLines().empty());
}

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

}  // namespace
}  // namespace Zorv::Ostrel::Monetization
