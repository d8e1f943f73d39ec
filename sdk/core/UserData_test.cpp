/*
 * Tests the player data kept in the preference store: group, progress, resolution, first version
 * and social id. The fixture gives each test its own preference folder, a fixed install source and
 * a fresh analytics recording. Tests seed stored values, call NewRun where Init matters, then
 * compare the getters, the stored keys and the recorded events or user properties. Static state
 * outlives a test, so SetUp and TearDown both reset it, while the preferences survive NewRun and
 * stand for what an install remembers.
 */
#include "sdk/core/UserData.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Screen.h"
#include "runtime/Exception.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/Initializer.h"
#include "sdk/core/Log.h"
#include "sdk/device/NativeData.h"

namespace Zorv::Ostrel::Core {
namespace {

namespace fs = std::filesystem;
using Engine::PlayerPrefs;
using GameData::Analytics;
using Internal::Initializer;

// Replaces the native layer's answer about the install source, so the store reported by Init
// depends on the test and not on the machine running it.
class FixedStoreNativeData : public Tools::Internal::BaseNativeData {
public:
    explicit FixedStoreNativeData(Store store) : _store(store) {}

protected:
    Store GetPackageSource() override { return _store; }

private:
    Store _store;
};

// Counts what listeners receive. Progress() and LastLevel() build a new delegate at every call,
// bound to this object, so a Heard must outlive any raise that can reach it.
struct Heard {
    std::vector<std::int32_t> progress;
    int lastLevel = 0;
    void OnProgress(std::int32_t value) { progress.push_back(value); }
    void OnLastLevel() { ++lastLevel; }
    System::Action<std::int32_t> Progress() { return RT_METHOD(this, Heard, OnProgress); }
    System::Action<> LastLevel() { return RT_METHOD(this, Heard, OnLastLevel); }
};

class UserDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        _folder =
            fs::temp_directory_path() / ("userdata_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        // The store is opened on an empty folder, so a key that the test has not written reads as
        // absent.
        PlayerPrefs::Open(_folder.string());
        Initializer::IsDebug = false;
        Engine::Screen::Reset();
        Tools::NativeData::SetInstanceForTests(std::make_unique<FixedStoreNativeData>(Store::PlayStore));
        UserData::ResetForTests();
        Log::ResetForTests();
        Analytics::StartRecordingForTests();
    }
    void TearDown() override {
        UserData::ResetForTests();
        Analytics::ResetForTests();
        Log::ResetForTests();
        Tools::NativeData::SetInstanceForTests(nullptr);
        Engine::Screen::Reset();
        Engine::Random::SetState(_savedRandom);
        Initializer::IsDebug = _savedDebug;
        // The store is closed before its folder is deleted, so nothing is left open on files that
        // are about to vanish.
        PlayerPrefs::Close();
        fs::remove_all(_folder);
    }

    // A later run of the app on the same store.
    static void NewRun() {
        // Drops the in-memory state but leaves PlayerPrefs alone, which is what makes this a
        // restart and not a new install. Recording starts again before Init, so the events and
        // properties seen afterwards belong to this run.
        UserData::ResetForTests();
        Analytics::StartRecordingForTests();
        UserData::Init();
    }

    static std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (const auto& event : Analytics::RecordedEvents()) names.push_back(event.name);
        return names;
    }
    static std::string Property(std::string_view name) {
        for (const auto& property : Analytics::RecordedUserProperties()) {
            if (property.name == name) return property.value;
        }
        // A marker rather than an empty string, so a property that was never set can be told from
        // one set to nothing.
        return "<unset>";
    }

    fs::path _folder;
    // Read when the fixture is constructed, before SetUp forces the flag to false, so TearDown can
    // put back the value from before the test. The random state below is saved the same way.
    bool _savedDebug = Initializer::IsDebug;
    Engine::Random::State _savedRandom = Engine::Random::GetState();
    Engine::Console::Capture _console;
};

TEST_F(UserDataTest, ReleaseGroupIsDrawnOnceAndKeptAcrossRuns) {
    for (std::int32_t seed : {1, 2, 3, 77, 1234}) {
        // Without this the second seed would find the group stored by the first and draw nothing.
        PlayerPrefs::DeleteAll();
        Engine::Random::InitState(seed);
        NewRun();
        const std::int32_t group = UserData::GetGroup();
        EXPECT_GE(group, 0) << seed;
        EXPECT_LT(group, 100) << seed;
        EXPECT_EQ(UserData::GroupValue(), group);
        EXPECT_EQ(PlayerPrefs::GetInt(UserData::GROUP_KEY, -1), group);
        EXPECT_EQ(Property("user_group"), std::to_string(group));

        // A different seed makes a second draw likely to give another number, so an unchanged
        // group points to the stored value being used.
        Engine::Random::InitState(seed + 1000);
        NewRun();
        EXPECT_EQ(UserData::GetGroup(), group) << seed;
        EXPECT_EQ(Property("user_group"), std::to_string(group));
    }
}

TEST_F(UserDataTest, DebugBuildDrawsGroupZeroSoEveryPositiveLimitHolds) {
    Initializer::IsDebug = true;
    NewRun();
    EXPECT_EQ(UserData::GetGroup(), 0);
    // The check is group < limit: group 0 is inside limit 1 but outside limit 0, so a limit of 0
    // shuts out even debug builds.
    EXPECT_TRUE(UserData::GroupIncludes(1));
    EXPECT_FALSE(UserData::GroupIncludes(0));
}

TEST_F(UserDataTest, GroupLimitIsExclusive) {
    // Stored before Init, so the run takes over 10 instead of drawing a group.
    PlayerPrefs::SetInt(UserData::GROUP_KEY, 10);
    NewRun();
    EXPECT_FALSE(UserData::GroupIncludes(10));
    EXPECT_TRUE(UserData::GroupIncludes(11));
}

TEST_F(UserDataTest, ProgressTable) {
    struct Case {
        const char* what;
        bool debug;
        std::int32_t lastLevel;  // negative: none set
        std::int32_t progress;
        std::int32_t stored;
        std::vector<std::int32_t> heard;
        int lastLevelHeard;
    };
    // Progress is 7 before each row. With last level 20, setting 20 stores it and raises the
    // last-level event but not the progress event, while 21 leaves 7 in place even in admin mode.
    const Case cases[] = {
        {"lower ignored", false, -1, 5, 7, {}, 0},
        {"equal ignored", false, -1, 7, 7, {}, 0},
        {"higher stored and heard", false, -1, 8, 8, {8}, 0},
        {"admin mode accepts lower", true, -1, 5, 5, {5}, 0},
        {"admin mode accepts equal", true, -1, 7, 7, {7}, 0},
        {"last level: only its listeners", false, 20, 20, 20, {}, 1},
        {"past the last level ignored", false, 20, 21, 7, {}, 0},
        {"past the last level ignored in admin mode", true, 20, 21, 7, {}, 0},
        {"negative last level ignored", false, -5, 9, 9, {9}, 0},
    };
    for (const Case& c : cases) {
        // Clears what the previous row set up: its Heard is already destroyed, and its last level
        // must not apply here.
        UserData::ResetForTests();
        PlayerPrefs::SetInt(UserData::PROGRESS_KEY, 7);
        Initializer::IsDebug = c.debug;
        // -1 means the setter is not called at all; -5 does reach it, to show that a negative last
        // level sets no limit.
        if (c.lastLevel != -1) UserData::SetLastLevel(c.lastLevel);
        Heard heard;
        UserData::AddProgressListener(heard.Progress());
        UserData::AddLastLevelReachedListener(heard.LastLevel());

        UserData::SetProgress(c.progress);

        EXPECT_EQ(UserData::GetProgress(), c.stored) << c.what;
        EXPECT_EQ(heard.progress, c.heard) << c.what;
        EXPECT_EQ(heard.lastLevel, c.lastLevelHeard) << c.what;
    }
}

TEST_F(UserDataTest, ProgressStartsAtZeroAndAThrowingListenerStopsNobody) {
    EXPECT_EQ(UserData::GetProgress(), 0);
    Log::SetLogRate(LogLevel::Error);
    Heard heard;
    UserData::AddProgressListener(System::Action<std::int32_t>(
        [](std::int32_t) { throw System::InvalidOperationException("listener"); }));
    // Added after the throwing listener, so hearing 1 proves that the raise went on past the
    // exception, which ends up as one error line.
    UserData::AddProgressListener(heard.Progress());
    UserData::SetProgress(1);
    EXPECT_EQ(heard.progress, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(_console.ErrorLines().size(), 1u);

    // This is a new delegate, not the one added above; removal works because delegates with the
    // same target and method compare equal.
    UserData::RemoveProgressListener(heard.Progress());
    UserData::SetProgress(2);
    EXPECT_EQ(heard.progress, (std::vector<std::int32_t>{1}));
}

TEST_F(UserDataTest, ResolutionIsReportedOnlyWhenItChanges) {
    Engine::Screen::SetResolution(1080, 1920);
    NewRun();
    ASSERT_EQ(EventNames(), (std::vector<std::string>{"screen_resolution"}));
    const auto& params = Analytics::RecordedEvents()[0].parameters;
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[0].Key(), "x");
    EXPECT_EQ(std::get<std::int32_t>(params[0].Value()), 1080);
    EXPECT_EQ(params[1].Key(), "y");
    EXPECT_EQ(std::get<std::int32_t>(params[1].Value()), 1920);
    EXPECT_EQ(params[2].Key(), "ratio");
    EXPECT_FLOAT_EQ(std::get<float>(params[2].Value()), 1920.0f / 1080.0f);
    EXPECT_EQ(PlayerPrefs::GetString(UserData::SCREEN_RESOLUTION_KEY), "1080x1920");

    // The stored "1080x1920" matches the screen, so this run sends no event.
    NewRun();
    EXPECT_TRUE(EventNames().empty());

    // The same device rotated between runs.
    Engine::Screen::SetResolution(1920, 1080);
    // Width and height are compared in order, so 1920x1080 counts as a change from 1080x1920.
    NewRun();
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"screen_resolution"}));
    EXPECT_EQ(PlayerPrefs::GetString(UserData::SCREEN_RESOLUTION_KEY), "1920x1080");
}

TEST_F(UserDataTest, ActiveStoreIsTheInstallSourceInLowerCase) {
    const struct {
        Store store;
        const char* text;
    } cases[] = {{Store::PlayStore, "playstore"}, {Store::Unknown, "unknown"}, {Store::Samsung, "samsung"}};
    for (const auto& c : cases) {
        // The source has to be replaced before NewRun, because Init is what sets the property.
        Tools::NativeData::SetInstanceForTests(std::make_unique<FixedStoreNativeData>(c.store));
        NewRun();
        EXPECT_EQ(Property("active_store"), c.text);
    }
}

TEST_F(UserDataTest, FirstVersionIsWrittenOnceAndDecidesIsNewUser) {
    // With no first version stored yet, the player already counts as new, even before Init.
    EXPECT_TRUE(UserData::IsNewUser());
    NewRun();
    EXPECT_EQ(UserData::GetFirstVersion(), Engine::Application::Version());
    EXPECT_EQ(Property("first_version"), Engine::Application::Version());
    EXPECT_TRUE(UserData::IsNewUser());

    // An install that first ran an older version, now updated.
    PlayerPrefs::SetString(UserData::FIRST_VERSION_KEY, "0.0.1-old");
    // Init keeps the version it finds; since that differs from the running one, the player is no
    // longer new.
    NewRun();
    EXPECT_EQ(UserData::GetFirstVersion(), "0.0.1-old");
    EXPECT_EQ(Property("first_version"), "0.0.1-old");
    EXPECT_FALSE(UserData::IsNewUser());
}

TEST_F(UserDataTest, SocialIdIsStored) {
    EXPECT_EQ(UserData::GetFBID(), "");
    UserData::SetFBID("fb-1");
    EXPECT_EQ(UserData::GetFBID(), "fb-1");
}

TEST_F(UserDataTest, InitSetsItsUserPropertiesInOrder) {
    NewRun();
    std::vector<std::string> names;
    for (const auto& property : Analytics::RecordedUserProperties()) names.push_back(property.name);
    // The whole list is compared, so an added, missing or reordered property fails here.
    EXPECT_EQ(names, (std::vector<std::string>{"active_store", "first_version", "user_group"}));
}

}  // namespace
}  // namespace Zorv::Ostrel::Core
