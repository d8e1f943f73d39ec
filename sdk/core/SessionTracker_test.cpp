/*
 * Simulated app runs drive the session tracker and check its getters, its stored values and the
 * analytics it sends. A run boots a headless host on a manual clock, plays one-second frames,
 * passes pauses and resumes through AppPauseTracker, and ends either with the quit notice or as a
 * kill. The trackers keep their state in statics, so a run has to be ended before the next one
 * starts; what carries over is the preference folder and the clock. Expected dates, minutes and
 * lengths follow from the start time, 10:00 UTC on Monday 1 January 2024, unless a test sets
 * another.
 */
#include "sdk/core/SessionTracker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "runtime/Clock.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/AppPauseTracker.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/PeriodicUpdater.h"

namespace Zorv::Ostrel::Core {
namespace {

namespace fs = std::filesystem;
using Engine::PlayerPrefs;
using GameData::Analytics;
using System::DateTime;
using System::DateTimeKind;
using System::DayOfWeek;

DateTime Utc(int year, int month, int day, int hour, int minute, int second = 0) {
    return DateTime(year, month, day, hour, minute, second, DateTimeKind::Utc);
}

// Every run of the app is a host on the manual clock; the clock moves the runtime's UTC clock by the
// same deltas, so stored dates and frame time agree. The preference store outlives the runs.
class SessionTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes running side by side out of each
        // other's store.
        _folder =
            fs::temp_directory_path() / ("session_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        // SetSource hands back the source it replaces; TearDown needs it to give later tests their
        // clock back.
        _previousSource = System::Clock::SetSource(_dateClock);
        _clock.SetDateClock(_dateClock);
        RestartRecording();
    }
    void TearDown() override {
        // The host pointer is null after EndRun, so a test that ended its own run is not ended
        // twice. The run must end while the manual clock is still the source, because the quit
        // notice stores times.
        if (_host) EndRun(true);
        Analytics::ResetForTests();
        Log::ResetForTests();
        _clock.SetDateClock(nullptr);
        System::Clock::SetSource(_previousSource);
        fs::remove_all(_folder);
    }

    // Starts a run as a fresh process would. The store has to be open before SessionTracker::Init,
    // which loads the last session from it, and the scenes are registered before the host boots.
    void StartRun() {
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::SceneManager::RegisterScene("Main", [] {});
        // A second scene lets a test leave Main, the last scene of a run that loads nothing, and
        // see that the tracker stored the change.
        Engine::SceneManager::RegisterScene("Other", [] {});
        _host = std::make_unique<Engine::HeadlessHost>(_clock);
        PlayerPrefs::Open(_folder.string());
        _host->Boot();
        AppPauseTracker::Init();
        SessionTracker::Init();
    }
    // A clean end sends the quit notice; a kill ends the run without it.
    void EndRun(bool clean) {
        // Resetting the manager before the shutdown is what makes this a kill: the quit notice no
        // longer reaches the tracker, so the time since the last pause is not stored.
        if (!clean) BaseMonoManager::ResetForTests();
        _host->Shutdown();
        // The store is closed only after the shutdown, since the quit handler still writes to it.
        if (PlayerPrefs::IsOpen()) PlayerPrefs::Close();
        // Statics outlive the host, so without these resets the next StartRun would inherit the
        // session in memory instead of reading it from the store.
        SessionTracker::ResetForTests();
        AppPauseTracker::ResetForTests();
        PeriodicUpdater::ResetForTests();
        BaseMonoManager::ResetForTests();
        Internal::CoroutineManager::ResetForTests();
        _host.reset();
        Engine::World::Reset();
        Engine::Time::Reset();
    }
    // Opens and closes the store itself, so call it only between runs, while no run has it open.
    void ClearStore() {
        PlayerPrefs::Open(_folder.string());
        PlayerPrefs::DeleteAll();
        PlayerPrefs::Close();
    }
    // Foreground time: one-second frames, each a tick of the tracker.
    void Play(int seconds) {
        // Whole seconds add up exactly in a float at these sizes, which lets the tests compare
        // lengths with plain equality.
        for (int i = 0; i < seconds; ++i) _clock.Step(1.0f);
    }
    // Time in the background, with no frame.
    void Away(double seconds) { _clock.AdvanceRealTime(seconds); }

    // Drops what was recorded so far. Called between two runs, it leaves only the second run's
    // events and user properties to compare.
    static void RestartRecording() {
        Analytics::ResetForTests();
        Analytics::StartRecordingForTests();
    }
    static std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (const auto& event : Analytics::RecordedEvents()) names.push_back(event.name);
        return names;
    }
    // Returns the first event of that name, or null if there is none. The pointer leads into the
    // recorder's list, so use it before more events are recorded or the recording restarts.
    static const Analytics::RecordedEvent* FindEvent(std::string_view name) {
        for (const auto& event : Analytics::RecordedEvents()) {
            if (event.name == name) return &event;
        }
        return nullptr;
    }
    static int Count(std::string_view name) {
        int count = 0;
        for (const auto& event : Analytics::RecordedEvents()) count += event.name == name ? 1 : 0;
        return count;
    }

    fs::path _folder;
    std::shared_ptr<System::ManualClock> _dateClock =
        std::make_shared<System::ManualClock>(Utc(2024, 1, 1, 10, 0));
    std::shared_ptr<const System::TimeSource> _previousSource;
    // Declared before the host, which is built on it, so that the host is destroyed first.
    Engine::ManualClock _clock{1.0f};
    std::unique_ptr<Engine::HeadlessHost> _host;
    Engine::Console::Capture _console;
};

TEST_F(SessionTrackerTest, FirstRunOpensSessionOneOnActiveDayOne) {
    StartRun();
    EXPECT_EQ(SessionTracker::GetSessionCount(), 1);
    EXPECT_EQ(SessionTracker::GetActiveDayCount(), 1);
    EXPECT_EQ(SessionTracker::GetTotalDayCount(), 1);
    // True only when the session is both the first ever and new, so it also checks those two
    // flags.
    EXPECT_TRUE(SessionTracker::IsFirstOpen());
    EXPECT_TRUE(SessionTracker::IsFirstSessionToday());
    EXPECT_EQ(SessionTracker::DaysSinceFirstOpen(), 0);
    EXPECT_EQ(SessionTracker::FirstOpen(), Utc(2024, 1, 1, 10, 0));
    EXPECT_EQ(PlayerPrefs::GetString("OST.FirstOpen"), "01/01/2024 10:00:00");
    // No subsession end was ever stored: no background stretch, not the time since year 1.
    EXPECT_EQ(SessionTracker::LastBackgroundLength(), 0.0f);
    // The whole list is compared, so a retention or force-quit event on a first run would fail
    // here.
    EXPECT_EQ(EventNames(), std::vector<std::string>{"first_week_daily_login"});
    // One property only: without an earlier session there is no lastSessionTime to send.
    ASSERT_EQ(Analytics::RecordedUserProperties().size(), 1u);
    EXPECT_EQ(Analytics::RecordedUserProperties()[0].name, "sessionCount");
    EXPECT_EQ(Analytics::RecordedUserProperties()[0].value, "1");
    const auto& login = Analytics::RecordedEvents()[0];
    ASSERT_EQ(login.parameters.size(), 2u);
    EXPECT_EQ(login.parameters[0].Key(), "day");
    // The day number counts from 0 and the active day from 1, so the first login carries 0 and 1.
    EXPECT_EQ(std::get<std::int32_t>(login.parameters[0].Value()), 0);
    EXPECT_EQ(login.parameters[1].Key(), "active_day");
    EXPECT_EQ(std::get<std::int32_t>(login.parameters[1].Value()), 1);
}

// Each row plays ten minutes in a first run, ends it, lets time pass and checks what a second run
// makes of the store.
TEST_F(SessionTrackerTest, RestartsFollowTheGapAndHowTheRunEnded) {
    const struct {
        const char* label;
        // A pause stores the times and the end of the subsession, so a kill that follows it loses
        // nothing.
        bool pauseBeforeEnd;
        double awayMinutes;
        bool cleanQuit;
        bool newSession;
        int sessionCount;
        // The screen expected in user_force_quit; nullopt means that the event must not be sent.
        std::optional<std::string> forceQuitScreen;
        float totalTime;
        float background;
    } cases[] = {
        {"29 minutes after the last pause", true, 29, true, false, 1, std::nullopt, 600, 29 * 60},
        {"31 minutes after the last pause", true, 31, true, true, 2, std::nullopt, 600, 31 * 60},
        {"killed while in the background", true, 29, false, false, 1, "Other", 600, 29 * 60},
        // The quit notice stores the time played after the last pause and ends the subsession.
        {"quit in the foreground", false, 5, true, false, 1, std::nullopt, 600, 5 * 60},
        // A kill in the foreground leaves nothing since the last pause: here nothing at all.
        {"killed in the foreground", false, 5, false, true, 2, "Other", 0, 0},
    };
    for (const auto& c : cases) {
        // The row before has moved the clock and filled the store, so both go back to the start.
        ClearStore();
        RestartRecording();
        _dateClock->SetNow(Utc(2024, 1, 1, 10, 0));

        StartRun();
        Engine::SceneManager::LoadScene("Other");
        Play(600);
        if (c.pauseBeforeEnd) AppPauseTracker::NotifyPause(PauseReason::User);
        EndRun(c.cleanQuit);
        // The gap passes with no run alive. 29 minutes is 1740 seconds, under the 1800 second
        // limit, and continues the session; 31 minutes is 1860 and opens a new one.
        Away(c.awayMinutes * 60);
        RestartRecording();

        StartRun();
        EXPECT_EQ(SessionTracker::IsNewSession(), c.newSession) << c.label;
        // The foreground kill still gives 2, because the first run's count was stored when its
        // session began, while its ten minutes of play were lost.
        EXPECT_EQ(SessionTracker::GetSessionCount(), c.sessionCount) << c.label;
        EXPECT_EQ(SessionTracker::TotalTimeSpent(), c.totalTime) << c.label;
        EXPECT_EQ(SessionTracker::LastBackgroundLength(), c.background) << c.label;
        const auto* forceQuit = FindEvent("user_force_quit");
        ASSERT_EQ(forceQuit != nullptr, c.forceQuitScreen.has_value()) << c.label;
        if (forceQuit != nullptr) {
            ASSERT_EQ(forceQuit->parameters.size(), 1u);
            EXPECT_EQ(forceQuit->parameters[0].Key(), "screen");
            EXPECT_EQ(std::get<std::string>(forceQuit->parameters[0].Value()), *c.forceQuitScreen) << c.label;
        }
        std::vector<std::string> properties;
        for (const auto& property : Analytics::RecordedUserProperties()) {
            properties.push_back(property.name + "=" + property.value);
        }
        if (!c.newSession) {
            EXPECT_TRUE(properties.empty()) << c.label;
        } else {
            // The previous session started at 10:00 UTC; its day is read three hours later.
            EXPECT_EQ(properties, (std::vector<std::string>{"sessionCount=2", "lastSessionTime=20240101"}))
                << c.label;
        }
        // Leaves out the foreground kill, which stored no length and so cannot show 600 seconds
        // for the previous session.
        if (c.newSession && c.totalTime > 0) {
            EXPECT_EQ(SessionTracker::PreviousSessionStart(), Utc(2024, 1, 1, 10, 0)) << c.label;
            EXPECT_EQ(SessionTracker::PreviousSessionLength(), 600.0f) << c.label;
            EXPECT_EQ(PlayerPrefs::GetString("OST.OlderSessionDateTime"), "01/01/2024 10:00:00") << c.label;
        }
        EndRun(true);
    }
}

// The limit is 300 seconds and minutes are cut, not rounded: 299 seconds adds nothing, 300 gives 5
// and 3599 gives 59. The start 600 is 10:00 as a minute of the day.
TEST_F(SessionTrackerTest, OnlySessionsOfFiveMinutesOrMoreJoinTheWeekdayLists) {
    const struct {
        int seconds;
        const char* lengths;
        const char* starts;
    } cases[] = {{299, "", ""}, {300, "5", "600"}, {3599, "59", "600"}};
    for (const auto& c : cases) {
        ClearStore();
        _dateClock->SetNow(Utc(2024, 1, 1, 10, 0));  // a Monday
        StartRun();
        Play(c.seconds);
        AppPauseTracker::NotifyPause(PauseReason::User);
        // Long enough for the resume to open a new session. The lists must then hold the old
        // session's start, 600, and not the minute of the resume, which is 636 in the 300 second
        // case.
        Away(31 * 60);
        AppPauseTracker::NotifyResume(PauseReason::User);
        EXPECT_TRUE(SessionTracker::IsNewSession());
        EXPECT_EQ(SessionTracker::GetDailySessionLength(DayOfWeek::Monday), c.lengths) << c.seconds;
        EXPECT_EQ(SessionTracker::GetDailySessionStart(DayOfWeek::Monday), c.starts) << c.seconds;
        EndRun(true);
    }
}

// The lists hold at most ten entries and are paired by position, so both must lose their first
// entry together. Here 5 and 0 go, and the ten-minute session from 10:00 adds 10 and 600.
TEST_F(SessionTrackerTest, TheEleventhMondaySessionDropsTheOldestOfBothLists) {
    StartRun();
    PlayerPrefs::SetString("OST.SessionLength.Monday", "5,6,7,8,9,10,11,12,13,14");
    PlayerPrefs::SetString("OST.AvgSessionStart.Monday", "0,1,2,3,4,5,6,7,8,9");
    Play(600);
    AppPauseTracker::NotifyPause(PauseReason::User);
    Away(31 * 60);
    AppPauseTracker::NotifyResume(PauseReason::User);
    EXPECT_EQ(SessionTracker::GetDailySessionLength(DayOfWeek::Monday), "6,7,8,9,10,11,12,13,14,10");
    EXPECT_EQ(SessionTracker::GetDailySessionStart(DayOfWeek::Monday), "1,2,3,4,5,6,7,8,9,600");
}

TEST_F(SessionTrackerTest, AveragesWeighStartsByLengthAndSkipWhatDoesNotRead) {
    StartRun();
    const struct {
        const char* lengths;
        const char* starts;
        // The first row gives (10 * 600 + 30 * 1200) / 40 = 1050. An entry that does not read
        // drops its whole pair, so the 5 beside x or beside an empty entry does not count. The
        // space in "10 ," makes that entry unreadable too, leaving 1200 alone.
        int mean;
    } cases[] = {
        {"10,30", "600,1200", 1050},
        {"", "", 0},
        {"10,x,30", "600,5,1200", 1050},
        {"10,,30", "600,5,1200", 1050},
        {"10,30,50", "600,1200", 1050},  // pairs only as far as the shorter list reaches
        {"10", "600,1200", 600},
        {"0,0", "5,5", 0},
        {"2147483647,2147483647", "2147483647,2147483647", 2147483647},  // no overflow in the sums
        {"10 ,30", "600,1200", 1200},
    };
    for (const auto& c : cases) {
        PlayerPrefs::SetString("OST.SessionLength.Monday", c.lengths);
        PlayerPrefs::SetString("OST.AvgSessionStart.Monday", c.starts);
        EXPECT_EQ(SessionTracker::GetAvgSessionStartMinute(DayOfWeek::Monday), c.mean) << c.lengths;
    }
    PlayerPrefs::SetString("OST.SessionLength.Monday", "10");
    PlayerPrefs::SetString("OST.AvgSessionStart.Monday", "600");
    PlayerPrefs::SetString("OST.SessionLength.Sunday", "30");
    PlayerPrefs::SetString("OST.AvgSessionStart.Sunday", "1200");
    // The weights are pooled across the weekdays: the mean of the two daily means would be 900.
    EXPECT_EQ(SessionTracker::GetTotalAvgSessionStartMinute(), 1050);
    // Removing the lengths is enough, since a start without a length forms no pair.
    PlayerPrefs::DeleteKey("OST.SessionLength.Monday");
    PlayerPrefs::DeleteKey("OST.SessionLength.Sunday");
    _dateClock->SetNow(Utc(2024, 1, 1, 13, 27, 40));
    EXPECT_EQ(SessionTracker::GetTotalAvgSessionStartMinute(), 13 * 60 + 27);  // no data: now
}

TEST_F(SessionTrackerTest, DayNumbersCountWholeDaysFromTheFirstOpen) {
    _dateClock->SetNow(Utc(2024, 1, 1, 23, 0));
    StartRun();
    // This second is taken off the nine hours below, so the resume falls on 08:00:00 exactly.
    Play(1);
    AppPauseTracker::NotifyPause(PauseReason::User);
    Away(9 * 3600 - 1);  // 08:00 the next day
    AppPauseTracker::NotifyResume(PauseReason::User);
    EXPECT_TRUE(SessionTracker::IsNewSession());
    EXPECT_TRUE(SessionTracker::IsFirstSessionToday());  // another UTC date
    // Nine hours is no whole day, so the day number and the active-day count stay put and no
    // second login event is sent, although the UTC date has changed.
    EXPECT_EQ(SessionTracker::DaysSinceFirstOpen(), 0);
    EXPECT_EQ(SessionTracker::GetActiveDayCount(), 1);
    EXPECT_EQ(Count("first_week_daily_login"), 1);
    // 23:00 plus three hours is the next day.
    ASSERT_FALSE(Analytics::RecordedUserProperties().empty());
    EXPECT_EQ(Analytics::RecordedUserProperties().back().name, "lastSessionTime");
    EXPECT_EQ(Analytics::RecordedUserProperties().back().value, "20240102");

    AppPauseTracker::NotifyPause(PauseReason::User);
    Away(15 * 3600);  // 23:00, 24 hours after the first open
    AppPauseTracker::NotifyResume(PauseReason::User);
    // Exactly 24 hours already counts as one day. The date is still 2 January, which had its first
    // session at 08:00, so this one is not the first of the day.
    EXPECT_EQ(SessionTracker::DaysSinceFirstOpen(), 1);
    EXPECT_EQ(SessionTracker::GetActiveDayCount(), 2);
    EXPECT_FALSE(SessionTracker::IsFirstSessionToday());
    EXPECT_EQ(Count("retention_1"), 1);
    const auto& login = Analytics::RecordedEvents().back();
    ASSERT_EQ(login.name, "first_week_daily_login");
    EXPECT_EQ(std::get<std::int32_t>(login.parameters[0].Value()), 1);
    EXPECT_EQ(std::get<std::int32_t>(login.parameters[1].Value()), 2);
}

TEST_F(SessionTrackerTest, EngagementEventsFireOncePerActiveDay) {
    StartRun();
    // One second short of the 900 seconds, or 15 minutes, at which the event fires.
    Play(899);
    EXPECT_EQ(Count("Active_Day_15"), 0);
    Play(1);
    EXPECT_EQ(Count("Active_Day_15"), 1);
    Play(100);
    EXPECT_EQ(Count("Active_Day_15"), 1);
    // A new session on the same day keeps the daily time.
    AppPauseTracker::NotifyPause(PauseReason::User);
    Away(3600);
    AppPauseTracker::NotifyResume(PauseReason::User);
    Play(10);
    EXPECT_EQ(Count("Active_Day_15"), 1);
    EXPECT_EQ(SessionTracker::DailyTimeSpent(), 1010.0f);
    // The next active day starts from zero.
    AppPauseTracker::NotifyPause(PauseReason::User);
    // The resume comes more than 24 hours after the first open, so it starts a new active day and
    // not just a new session.
    Away(24 * 3600);
    AppPauseTracker::NotifyResume(PauseReason::User);
    EXPECT_EQ(SessionTracker::DailyTimeSpent(), 0.0f);
    Play(900);
    EXPECT_EQ(Count("Active_Day_15"), 2);
    // The total is not reset with the day: 1010 seconds from the first day and 900 from the
    // second.
    EXPECT_EQ(SessionTracker::TotalTimeSpent(), 1910.0f);
}

TEST_F(SessionTrackerTest, ALongInterstitialOpensANewSessionAndHoldsTheRecord) {
    StartRun();
    Play(60);
    AppPauseTracker::NotifyPause(PauseReason::Interstitial);
    // The ad takes the scene's place in the store, and the resume has to put the scene name back.
    EXPECT_EQ(PlayerPrefs::GetString("OST.Session.LastScene"), "Interstitial");
    Away(40 * 60);
    Play(5);  // frames under the ad count nothing
    AppPauseTracker::NotifyResume(PauseReason::Interstitial);
    EXPECT_TRUE(SessionTracker::IsNewSession());
    EXPECT_EQ(SessionTracker::GetSessionCount(), 2);
    // Neither the 40 minutes away nor the five frames under the ad lengthen the session: the 60
    // seconds before the pause stand.
    EXPECT_EQ(SessionTracker::PreviousSessionLength(), 60.0f);
    EXPECT_EQ(PlayerPrefs::GetString("OST.Session.LastScene"), "Main");
}

TEST_F(SessionTrackerTest, UnreadableStoredDatesReadAsTheEarliestDate) {
    StartRun();
    EndRun(true);
    PlayerPrefs::Open(_folder.string());
    PlayerPrefs::SetString("OST.FirstOpen", "junk");
    // No month, day or hour in this text is possible, so it fails to parse despite its date-like
    // form.
    PlayerPrefs::SetString("OST.AppKillDateTime", "13/45/2024 99:00:00");
    PlayerPrefs::Close();
    StartRun();
    EXPECT_EQ(SessionTracker::FirstOpen(), DateTime::MinValue);
    EXPECT_EQ(SessionTracker::PreviousSubsessionEnd(), DateTime::MinValue);
    EXPECT_TRUE(SessionTracker::IsNewSession());
    // The gap since the earliest date is large enough for a new session, but that date also means
    // that no end is known, so the background length stays 0 instead of spanning centuries.
    EXPECT_EQ(SessionTracker::LastBackgroundLength(), 0.0f);
    EXPECT_EQ(SessionTracker::GetSessionCount(), 2);
}

// Pins the full text, spacing included. Play ends at 10:10:00 and 31 minutes away, or 1860
// seconds, lead to the new session at 10:41:00; daily and total time are 600 + 30 = 630.
TEST_F(SessionTrackerTest, ServiceLogGolden) {
    StartRun();
    Play(600);
    AppPauseTracker::NotifyPause(PauseReason::User);
    Away(31 * 60);
    AppPauseTracker::NotifyResume(PauseReason::User);
    Play(30);
    PlayerPrefs::SetString("OST.SessionLength.Friday", "7");
    // 545 is 9 * 60 + 5 and prints as 9:5, which shows that minutes are not padded to two digits.
    PlayerPrefs::SetString("OST.AvgSessionStart.Friday", "545");
    EXPECT_EQ(SessionTracker::GetServiceLog(),
              "first open: 01/01/2024 10:00:00\n"
              "previous session start: 01/01/2024 10:00:00\n"
              "session start: 01/01/2024 10:41:00\n"
              "previous session length: 600\n"
              "session length: 30\n"
              "daily time spent: 630\n"
              "total time spent: 630\n"
              "previous subsession end:  01/01/2024 10:10:00\n"
              "current subsession start: 01/01/2024 10:41:00\n"
              "current subsession length: 30\n"
              "last background length: 1860\n"
              "new session: True\n"
              "first session today: False\n"
              "first session ever: False\n"
              "days since first open: 0\n"
              "active day count: 1\n"
              "session count: 2\n"
              "last scene: Main\n"
              "monday session length: 10\n"
              "monday session start: 10:0\n"
              "tuesday session length: \n"
              "tuesday session start: 0:0\n"
              "wednesday session length: \n"
              "wednesday session start: 0:0\n"
              "thursday session length: \n"
              "thursday session start: 0:0\n"
              "friday session length: 7\n"
              "friday session start: 9:5\n"
              "saturday session length: \n"
              "saturday session start: 0:0\n"
              "sunday session length: \n"
              "sunday session start: 0:0");
}

TEST_F(SessionTrackerTest, SessionStartListenersHearEveryNewSession) {
    // The listeners are added after start-up, so the session opened here is not among those
    // counted.
    StartRun();
    int heard = 0;
    SessionTracker::AddSessionStartListener(System::Action<>([&heard] { ++heard; }));
    // An exception that escaped the resume call would fail the test, so this listener checks that
    // the tracker contains it.
    SessionTracker::AddSessionStartListener(System::Action<>([] { throw std::runtime_error("broken"); }));
    AppPauseTracker::NotifyPause(PauseReason::User);
    // Ten minutes away starts only a new subsession, which listeners must not hear.
    Away(10 * 60);
    AppPauseTracker::NotifyResume(PauseReason::User);
    EXPECT_EQ(heard, 0);
    AppPauseTracker::NotifyPause(PauseReason::User);
    Away(31 * 60);
    AppPauseTracker::NotifyResume(PauseReason::User);
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace Zorv::Ostrel::Core
