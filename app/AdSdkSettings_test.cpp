#include "app/AdSdkSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/Initializer.h"
#include "sdks/analytics/TestControl.h"
#include "sdks/bidding/TestControl.h"

namespace App {
namespace {

// RunApp stores what --ad-sdks and --ad-sdk-config (or <data dir>/ad_sdks.json) ask before the host boots.
class AdSdkSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { AdSdkSettings::Reset(); }
    // RunApp writes its settings into process-wide engine and SDK state, which would otherwise
    // leak into the next test. The config file is not covered here: it lies beside the data
    // folder, and the tests that write it remove it themselves.
    void TearDown() override {
        std::filesystem::remove_all(_dataFolder);
        Engine::Application::SetDataFolder({});
        Zorv::Ostrel::Core::Internal::Initializer::ResetForTests();
        Engine::World::Reset();
        Engine::Application::SetIsDebugBuild(false);
        Engine::Application::SetTargetFrameRate(-1);
        Engine::Screen::Reset();
        Sdks::Analytics::TestControl::Reset();
        Zorv::Ostrel::GameData::RemoteConfigManager::ResetForTests();
        AdSdkSettings::Reset();
        Sdks::Bidding::TestControl::Reset();
    }
    // Runs one headless frame with a step of 0.015625, which is 1/64 and so exact in a binary
    // float. `extra` goes last, so an option repeated there overrides the one given here. The
    // initializer and the world are reset afterwards so that a test can run again; the ad settings
    // stay, since the tests read them next.
    int Run(std::vector<std::string> extra) {
        std::vector<std::string> arguments = {"--headless", "--frames",   "1",        "--fixed-delta",
                                              "0.015625",   "--data-dir", _dataFolder};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const int code = RunApp(arguments);
        Zorv::Ostrel::Core::Internal::Initializer::ResetForTests();
        Engine::World::Reset();
        return code;
    }
    void Write(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    Engine::Console::Capture _console;
    // The process id keeps test processes that run at the same time out of each other's files.
    std::string _dataFolder =
        (std::filesystem::temp_directory_path() / ("ad_sdk_settings_test_" + std::to_string(::getpid())))
            .string();
    std::string _configFile = (std::filesystem::temp_directory_path() /
                               ("ad_sdk_settings_test_" + std::to_string(::getpid()) + ".json"))
                                  .string();
};

TEST_F(AdSdkSettingsTest, AdSdksPicksTheInterpretersAndRefusesOtherValues) {
    const struct {
        std::vector<std::string> extra;
        AdSdkChoice choice;
    } cases[] = {
        {{}, AdSdkChoice::StandIn},
        {{"--ad-sdks", "placeholder"}, AdSdkChoice::Placeholder},
        {{"--ad-sdks", "placeholder", "--ad-sdks", "standin"}, AdSdkChoice::StandIn},
    };
    for (const auto& c : cases) {
        // The argument count, 0, 2 or 4, tells the cases apart in a failure message.
        SCOPED_TRACE(c.extra.size());
        // The other choice beforehand, so only the run can have stored the expected one.
        AdSdkSettings::SetCurrent(
            {c.choice == AdSdkChoice::StandIn ? AdSdkChoice::Placeholder : AdSdkChoice::StandIn, {}});
        EXPECT_EQ(Run(c.extra), 0);
        EXPECT_EQ(AdSdkSettings::Current().choice, c.choice);
    }
    // NextValue refuses the empty text and the one with a leading space, the choice itself refuses
    // the other two; all four messages begin with the same words.
    for (const char* bad : {"", "Placeholder", "none", " standin"}) {
        SCOPED_TRACE(bad);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(RunApp({"--headless", "--frames", "1", "--ad-sdks", bad}), 2);
        const std::string error = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(error.find("--ad-sdks needs"), std::string::npos) << error;
    }
    const std::string usage = UsageText();
    EXPECT_NE(usage.find("--ad-sdks standin|placeholder"), std::string::npos) << usage;
    EXPECT_NE(usage.find("--ad-sdk-config FILE"), std::string::npos) << usage;
}

TEST_F(AdSdkSettingsTest, AConfigFileOnTheCommandLineIsReadBeforeTheHostBoots) {
    Write(_configFile,
          R"({"mediation": {"seed": 9, "rewarded": {"reward_s": null}}, "bidding": {"price": 4.5}})");
    EXPECT_EQ(Run({"--ad-sdk-config", _configFile}), 0);
    const AdSdkConfig& config = AdSdkSettings::Current().config;
    EXPECT_EQ(config.mediation.seed, 9u);
    // A null delay is stored as a set flag with 0.0 seconds, so it can be told from a number.
    EXPECT_EQ(config.mediation.rewarded.reward, (AdDelay{true, 0.0}));
    EXPECT_EQ(config.bidding.price, 4.5);
    EXPECT_EQ(Sdks::Bidding::TestControl::Price(), 4.5) << "the bidding stand-in takes its knobs";
    std::filesystem::remove(_configFile);
}

TEST_F(AdSdkSettingsTest, TheBiddingStandInTakesItsKnobsAndARunWithoutThemGivesTheDefaults) {
    Write(_configFile,
          R"({"bidding": {"init_latency_s": null, "latency_s": 1.5, "price": 0.75, "fail_next": 3}})");
    EXPECT_EQ(Run({"--ad-sdk-config", _configFile}), 0);
    using Sdks::Bidding::TestControl;
    EXPECT_EQ(TestControl::InitLatency(), std::nullopt);
    EXPECT_EQ(TestControl::AnswerLatency(), 1.5);
    EXPECT_EQ(TestControl::Price(), 0.75);
    EXPECT_EQ(TestControl::FailuresLeft(), 3);
    // Without a file the run applies the default knobs again, so nothing of the first file may
    // remain.
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(TestControl::InitLatency(), std::optional(0.3));
    EXPECT_EQ(TestControl::AnswerLatency(), 0.2);
    EXPECT_EQ(TestControl::Price(), 2.0);
    EXPECT_EQ(TestControl::FailuresLeft(), 0);
    std::filesystem::remove(_configFile);
}

TEST_F(AdSdkSettingsTest, ABadConfigFileOnTheCommandLineExitsWithTwoBeforeAnyFrame) {
    const struct {
        std::string text;  // empty: no file at all
        std::string error;
    } cases[] = {
        {"{\n  \"mediation\": {\"banner\": {\"fill_rate\": 2}}\n}",
         ":2:41: 'mediation.banner.fill_rate' must be a number from 0 to 1"},
        {"{\"bidding\": ", ":1:13: malformed JSON"},
        {"", ": the file cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::filesystem::remove(_configFile);
        if (!c.text.empty()) Write(_configFile, c.text);
        ::testing::internal::CaptureStderr();
        const int code = Run({"--ad-sdk-config", _configFile});
        const std::string error = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2);
        // Position 0 means that stderr starts with the file's path; unlike a usage error, this one
        // prints no usage text.
        EXPECT_EQ(error.rfind(_configFile + c.error, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), error.size() - 1) << "one line";
        EXPECT_FALSE(std::filesystem::exists(_dataFolder)) << "no frame ran, nothing was stored";
    }
    std::filesystem::remove(_configFile);
}

TEST_F(AdSdkSettingsTest, TheDataFolderDefaultIsReadAndABadOneWarnsOnceAndKeepsTheDefaults) {
    const std::filesystem::path file = std::filesystem::path(_dataFolder) / "ad_sdks.json";
    Write(file, R"({"bidding": {"latency_s": 1.25}})");
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(AdSdkSettings::Current().config.bidding.latencySeconds, 1.25);

    Write(file, R"({"bidding": {"latency_s": -1}})");
    const auto before = _console.WarningLines().size();
    // Unlike a file named on the command line, a bad default file still lets the run end with 0.
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(AdSdkSettings::Current().config, AdSdkConfig());
    std::vector<std::string> warnings;
    // Other warnings may be captured too, so only lines that name the file count; the valid file
    // of the first run adds none.
    for (const std::string& line : _console.WarningLines()) {
        if (line.find("ad_sdks.json") != std::string::npos) warnings.push_back(line);
    }
    ASSERT_EQ(warnings.size(), 1u) << _console.WarningLines().size() - before;
    EXPECT_NE(warnings[0].find(file.string() + ":1:27: 'bidding.latency_s' must not be negative"),
              std::string::npos)
        << warnings[0];

    // A file named on the command line replaces the data folder's, which is then not read at all.
    Write(_configFile, R"({"bidding": {"price": 7}})");
    EXPECT_EQ(Run({"--ad-sdk-config", _configFile}), 0);
    EXPECT_EQ(AdSdkSettings::Current().config.bidding.price, 7.0);
    EXPECT_FALSE(AdSdkSettings::Current().config.bidding.latencySeconds);
    std::filesystem::remove(_configFile);
}

}  // namespace
}  // namespace App
