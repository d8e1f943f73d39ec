/*
 * Checks the revenue totals against a real preference store in a temporary folder, comparing the
 * stored float with the sum held in memory. ResetForTests drops only the memory side, so calling
 * it in the middle of a test stands for an app restart. Values written straight through
 * PlayerPrefs play the part of data left by an earlier run.
 */
#include "sdk/analytics/RevenueTracker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>

#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::GameData {
namespace {

namespace fs = std::filesystem;
using Engine::PlayerPrefs;
using Monetization::AdType;

class RevenueTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        _folder = fs::temp_directory_path() / ("revenue_tracker_test_" + std::to_string(::getpid()));
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        PlayerPrefs::Open(_folder.string());
        PlayerPrefs::DeleteAll();
        Core::Log::ResetForTests();
        // The totals are static and outlive a test, so without this the next test would see the
        // previous one's sums instead of loading from the new store.
        RevenueTracker::ResetForTests();
    }
    void TearDown() override {
        RevenueTracker::ResetForTests();
        Core::Log::ResetForTests();
        // The store is closed before its folder is deleted.
        PlayerPrefs::Close();
        fs::remove_all(_folder);
    }

    fs::path _folder;
    Engine::Console::Capture _console;
};

TEST_F(RevenueTrackerTest, EcpmIsAddedAsRevenueToTheFormatsStoredTotal) {
    EXPECT_EQ(RevenueTracker::GetTotalAdRevenue(), 0.0f);
    // Reading the total loads the dictionary but creates no key in the store.
    EXPECT_FALSE(PlayerPrefs::HasKey("OST.AdRevenue.Inter"));

    // Absent: the total is the revenue itself (not -1 plus it).
    RevenueTracker::AddAdRevenue(2.0f, AdType::Inter);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("OST.AdRevenue.Inter", -5.0f), 0.002f);
    RevenueTracker::AddAdRevenue(3.0f, AdType::Inter);
    RevenueTracker::AddAdRevenue(10.0f, AdType::Banner);
    RevenueTracker::AddAdRevenue(40.0f, AdType::Rewarded);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("OST.AdRevenue.Inter"), 0.005f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("OST.AdRevenue.Banner"), 0.01f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("OST.AdRevenue.Rewarded"), 0.04f);
    // 0.005 + 0.01 + 0.04, from eCPMs of 2 + 3, 10 and 40.
    EXPECT_FLOAT_EQ(RevenueTracker::GetTotalAdRevenue(), 0.055f);

    // A zero eCPM still writes the total.
    RevenueTracker::AddAdRevenue(0.0f, AdType::Banner);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("OST.AdRevenue.Banner"), 0.01f);
}

TEST_F(RevenueTrackerTest, TotalsSurviveARestartAndANegativeStoredValueStartsAgain) {
    PlayerPrefs::SetFloat("OST.AdRevenue.Banner", 1.5f);
    PlayerPrefs::SetFloat("OST.AdRevenue.Rewarded", 0.25f);
    EXPECT_FLOAT_EQ(RevenueTracker::GetTotalAdRevenue(), 1.75f);

    // Adds 0.5 to the stored 1.5. After the reset, the sum of 2.0 and 0.25 can only come from the
    // store.
    RevenueTracker::AddAdRevenue(500.0f, AdType::Banner);
    RevenueTracker::ResetForTests();
    EXPECT_FLOAT_EQ(RevenueTracker::GetTotalAdRevenue(), 2.25f);

    // Written behind the loaded dictionary, which still holds 0 for Inter. The next report finds a
    // negative base and starts again at 1.0, giving 2.0 + 0.25 + 1.0 = 3.25.
    PlayerPrefs::SetFloat("OST.AdRevenue.Inter", -3.0f);
    RevenueTracker::AddAdRevenue(1000.0f, AdType::Inter);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("OST.AdRevenue.Inter"), 1.0f);
    EXPECT_FLOAT_EQ(RevenueTracker::GetTotalAdRevenue(), 3.25f);
}

TEST_F(RevenueTrackerTest, BadReportsLeaveEveryTotalAsItWas) {
    // Gives a total of 0.1 that each bad report below could spoil; starting from zero, a total
    // that had been wiped would go unnoticed.
    RevenueTracker::AddAdRevenue(100.0f, AdType::Inter);
    // The first three rows are refused for their eCPM, the last three for their format, with a
    // usable eCPM of 5.
    const struct {
        const char* what;
        float ecpm;
        AdType type;
    } cases[] = {
        {"negative", -1.0f, AdType::Inter},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), AdType::Inter},
        {"infinite", std::numeric_limits<float>::infinity(), AdType::Inter},
        {"unknown format", 5.0f, AdType::Unknown},
        {"rewarded-inter chooser", 5.0f, AdType::RewardedInter},
        {"outside the enumeration", 5.0f, static_cast<AdType>(9)},
    };
    for (const auto& c : cases) {
        RevenueTracker::AddAdRevenue(c.ecpm, c.type);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("OST.AdRevenue.Inter"), 0.1f) << c.what;
        EXPECT_FLOAT_EQ(RevenueTracker::GetTotalAdRevenue(), 0.1f) << c.what;
    }
    // A refused format must not leave a key of its own behind either.
    EXPECT_FALSE(PlayerPrefs::HasKey("OST.AdRevenue.Unknown"));
    EXPECT_FALSE(PlayerPrefs::HasKey("OST.AdRevenue.RewardedInter"));
    EXPECT_FALSE(PlayerPrefs::HasKey("OST.AdRevenue.9"));
}

TEST_F(RevenueTrackerTest, CorruptStoredTotalReadsAsZeroAndIsReplacedByTheNextRevenue) {
    // NaN would make the whole sum NaN if it were loaded as it is; it counts as 0, so only
    // Rewarded's 0.5 shows.
    PlayerPrefs::SetFloat("OST.AdRevenue.Banner", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetFloat("OST.AdRevenue.Rewarded", 0.5f);
    EXPECT_FLOAT_EQ(RevenueTracker::GetTotalAdRevenue(), 0.5f);
    RevenueTracker::AddAdRevenue(20.0f, AdType::Banner);
    // The total is the new 0.02 alone, as the NaN is replaced and not added to.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("OST.AdRevenue.Banner"), 0.02f);
    EXPECT_FLOAT_EQ(RevenueTracker::GetTotalAdRevenue(), 0.52f);
}

}  // namespace
}  // namespace Zorv::Ostrel::GameData
