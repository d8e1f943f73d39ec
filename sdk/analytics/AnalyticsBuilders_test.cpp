/*
 * Drives the standard events through the facade into the recording backend and compares each with
 * a line of text, while calls to the other SDKs are read from the captured console. `SetUp` gives
 * each test a fresh folder, threshold file and preferences, then resets cached state and starts
 * recording, so progress and impression counts begin at zero. Within a test the recording may be
 * restarted, but the captured console lines carry on.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/Log.h"
#include "sdk/core/OstrelData.h"

namespace Zorv::Ostrel::GameData {
namespace {

namespace fs = std::filesystem;
using Monetization::AdAttemptResult;
using Monetization::AdType;
using Monetization::RewardedAttemptResult;

// "name" then "key:kind=json" per parameter, so a wrong kind (int for long, float for double) shows.
std::string Describe(const Analytics::RecordedEvent& event) {
    // `index()` picks the label, so this order must match the alternatives of the parameter's
    // value; one added there needs its label at the same place here.
    static const char* const kinds[] = {"none", "int", "long", "float", "double", "text", "object"};
    std::string text = event.name;
    for (const EventParam& parameter : event.parameters) {
        text += " " + parameter.Key() + ":" + kinds[parameter.Value().index()] + "=" + parameter.ValueJson();
    }
    return text;
}

class AnalyticsBuildersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running in parallel apart; the folder is removed
        // first because an earlier run may have left files.
        _folder = fs::temp_directory_path() / ("analytics_builders_test_" + std::to_string(::getpid()));
        fs::remove_all(_folder);
        fs::create_directories(_folder / "assets");
        fs::create_directories(_folder / "prefs");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is read. The lists differ between SDKs so that a mix-up shows, and the 0 among the
        // recurring levels checks that it is skipped, not divided by.
        std::ofstream(_folder / "assets" / "OstrelData.json") << R"({
            "FirebaseInterstitialEventLevels": [2, 10], "FacebookInterstitialEventLevels": [10],
            "AppsflyerInterstitialEventLevels": [10], "FirebaseRewardedEventLevels": [1],
            "FirebaseProgressEventLevels": [10], "FirebaseRecurringProgressEventLevels": [5, 3, 0],
            "AppsflyerProgressEventLevels": [10], "FacebookProgressEventLevels": [4]
        })";
        Engine::ResourcePath::SetAssetsFolder(_folder / "assets");
        Engine::PlayerPrefs::Open((_folder / "prefs").string());
        // Comes after `SetAssetsFolder`, so that data loaded after the reset is read from the file
        // above.
        Core::OstrelData::ResetForTests();
        Core::Log::ResetForTests();
        Core::Log::SetLogRate(Core::LogLevel::Info);
        Analytics::ResetForTests();
        Analytics::StartRecordingForTests();
    }
    // Undoes the setup with the facade first, while the preferences are still open, and deletes
    // the folder last, after they are closed.
    void TearDown() override {
        Analytics::ResetForTests();
        Core::Log::ResetForTests();
        Core::OstrelData::ResetForTests();
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::PlayerPrefs::Close();
        fs::remove_all(_folder);
    }
    static std::vector<std::string> Events() {
        std::vector<std::string> described;
        for (const auto& event : Analytics::RecordedEvents()) described.push_back(Describe(event));
        return described;
    }
    std::vector<std::string> OtherSdkLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : _console.InfoLines()) {
            // Keeps the lines that report an event not passed to another SDK, cut at the first
            // newline; without one, find returns npos and the whole text stays.
            if (line.find("Cannot log") != std::string::npos)
                lines.push_back(line.substr(0, line.find('\n')));
        }
        return lines;
    }

    fs::path _folder;
    // Being a member, it exists from before `SetUp` until after `TearDown`, so its lines cover the
    // whole test and not just the latest recording.
    Engine::Console::Capture _console;
};

TEST_F(AnalyticsBuildersTest, EachBuilderSendsItsNameAndParametersInOrder) {
    const EventParam extra[] = {EventParam("extra", "x")};
    const struct {
        // Lambdas without captures convert to this pointer; those that ignore the argument cover
        // events sent without extras.
        void (*build)(std::span<const EventParam> extras);
        const char* sent;
    } cases[] = {
        {[](auto extras) { Analytics::LogLevelEndEvent("online", 7, false, 88.5f, extras); },
         R"(level_advanced mode:text="online" id:int=7 status:int=-1 dur:float=88.5 extra:text="x")"},
        {[](auto) { Analytics::LogLevelEndEvent(3, true, 1.25f); },
         "level_advanced id:int=3 status:int=1 dur:float=1.25"},
        {[](auto) { Analytics::LogLevelStartEvent("solo", 4, {}); },
         R"(level_start mode:text="solo" id:int=4)"},
        {[](auto extras) { Analytics::LogGameCurrencyChangeEvent("shop", "coin", 5, "buy", extras); },
         R"(game_currency_change screen:text="shop" cur:text="coin" value:int=5 reason:text="buy" extra:text="x")"},
        {[](auto) { Analytics::LogGameCurrencyChangeEvent("shop", "coin", -5, 20, "spend"); },
         R"(game_currency_change screen:text="shop" cur:text="coin" value:int=-5 final:int=20 reason:text="spend")"},
        {[](auto) {
             Analytics::LogInterAdAttemptEvent(AdType::Inter, "menu", AdAttemptResult::NoConnectionWithFill);
         },
         R"(Inter_Attempt screen:text="menu" status:int=-931)"},
        {[](auto) {
             Analytics::LogRewardedAdAttemptEvent(AdType::RewardedInter, "end",
                                                  RewardedAttemptResult::Aborted);
         },
         R"(RewardedInter_Attempt screen:text="end" status:int=-1)"},
        {[](auto) { Analytics::LogAdLoadedEvent(AdType::Rewarded, "net", 0.5, 120.0); },
         R"(Rewarded_Loaded network:text="net" revenue:double=0.5 latency:double=120)"},
        {[](auto) { Analytics::LogAdRequestEvent(AdType::Banner, 1.5); },
         "Banner_Request ceiling:double=1.5"},
        {[](auto) { Analytics::LogBannerClickEvent("net", "top", "c1", 0.25); },
         R"(Banner_Clicked network:text="net" placement:text="top" creative:text="c1" revenue:double=0.25)"},
        {[](auto) { Analytics::LogFullscreenAdClickEvent(AdType::Inter, "net", "p", "c", 2.0); },
         R"(Inter_Clicked network:text="net" placement:text="p" creative:text="c" revenue:double=2)"},
        {[](auto) { Analytics::LogUserIdSetEvent("u", "cloud"); },
         R"(user_id_set id:text="u" source:text="cloud")"},
        {[](auto) { Analytics::LogUserIdAttemptEvent(-2, "silent"); },
         R"(user_id_attempt result:int=-2 type:text="silent")"},
        {[](auto extras) { Analytics::LogLastLevelPlayedEvent(extras); },
         R"(last_level_played level:int=0 extra:text="x")"},
    };
    for (const auto& c : cases) {
        // A fresh recording per case, so comparing with a one-element list also proves that the
        // builder sent no second event.
        Analytics::StartRecordingForTests();
        c.build(std::span<const EventParam>(extra, 1));
        EXPECT_EQ(Events(), std::vector<std::string>{c.sent});
    }
    // One line is expected over all the cases, as `LogLastLevelPlayedEvent` is the one builder
    // among them that also calls another SDK.
    EXPECT_EQ(OtherSdkLines(),
              std::vector<std::string>{
                  "OSTREL/DATA: Cannot log Last_Level_Played event to attribution SDK. Reason: Placeholder"});
}

TEST_F(AnalyticsBuildersTest, ImpressionsCountPerFormatAndSendTheirThresholds) {
    for (int index = 0; index < 10; ++index)
        Analytics::LogFullscreenAdImpressionEvent(AdType::Inter, 2.5f, "game");
    const auto events = Events();
    // Ten impressions plus the thresholds 2 and 10 make 12. "Inter_Reached_2" sits at index 2,
    // right after the second impression at index 1, and the last entry follows the tenth.
    ASSERT_EQ(events.size(), 12u);
    EXPECT_EQ(events[0], R"(Inter_Impression cpm:float=2.5 screen:text="game")");
    EXPECT_EQ(events[2], "Inter_Reached_2");
    EXPECT_EQ(events.back(), "Inter_Reached_10");
    EXPECT_EQ(Analytics::RecordedUserProperties().back().name, "InterSeen");
    EXPECT_EQ(Analytics::RecordedUserProperties().back().value, "10");
    EXPECT_EQ(OtherSdkLines(),
              (std::vector<std::string>{
                  "OSTREL/DATA: Cannot log inter_reached_10 event to Facebook SDK. Reason: Placeholder",
                  "OSTREL/DATA: Cannot log inter_reached_10 event to attribution SDK. Reason: Placeholder"}));
    EXPECT_EQ(Analytics::GetImpressionCount(AdType::Inter), 10);

    Analytics::StartRecordingForTests();
    // `RewardedInter` has no thresholds: its first impression must not send "Rewarded_Reached_1",
    // although 1 is in the rewarded list.
    Analytics::LogFullscreenAdImpressionEvent(AdType::RewardedInter, 1.0f, "end");
    Analytics::LogBannerImpressionEvent(3.0f, std::int64_t{40});
    Analytics::LogFullscreenAdImpressionEvent(AdType::Rewarded, 1.0f, "end");
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            R"(RewardedInter_Impression cpm:float=1 screen:text="end")",
                            "Banner_Impression cpm:float=3 revenue:float=0.003 latency:long=40",
                            R"(Rewarded_Impression cpm:float=1 screen:text="end")", "Rewarded_Reached_1"}));
    std::vector<std::string> seen;
    for (const auto& property : Analytics::RecordedUserProperties())
        seen.push_back(property.name + "=" + property.value);
    // All three read 1 although `Inter` stands at 10, which shows that formats do not share a
    // count.
    EXPECT_EQ(seen, (std::vector<std::string>{"RewardedInterSeen=1", "BannerSeen=1", "RewardedSeen=1"}));
}

TEST_F(AnalyticsBuildersTest, ProgressSendsReachedAndEveryDividingRecurringLevel) {
    Analytics::LogUserMadeProgressEvent(10);
    // 10 is in the reached list; of the recurring levels 5 divides it, 3 leaves a remainder of 1
    // and 0 is skipped. Facebook's list holds just 4, so the attribution SDK's line is the one
    // expected below.
    EXPECT_EQ(Events(), (std::vector<std::string>{"level_reached_10", "level_recurred_5 level:int=10"}));
    EXPECT_EQ(OtherSdkLines(),
              std::vector<std::string>{
                  "OSTREL/DATA: Cannot log level_reached_10 event to attribution SDK. Reason: Placeholder"});
    ASSERT_EQ(Analytics::RecordedUserProperties().size(), 1u);
    EXPECT_EQ(Analytics::RecordedUserProperties()[0].value, "10");

    Analytics::StartRecordingForTests();
    Analytics::LogUserMadeProgressEvent(15);
    // 15 is in no reached list, but 5 and 3 both divide it, and the events follow the order of the
    // configured list.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"level_recurred_5 level:int=15", "level_recurred_3 level:int=15"}));
}

}  // namespace
}  // namespace Zorv::Ostrel::GameData
