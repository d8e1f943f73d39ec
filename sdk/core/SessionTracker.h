// Sessions, subsessions and active days, kept in the preference store across runs: when the current
// session began, how long the player stays, on how many days they came back, and the retention and
// engagement events that follow from it.
#pragma once

#include <string>
#include <string_view>

#include "engine/Scene.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "runtime/DateTime.h"
#include "runtime/DayOfWeek.h"

namespace Zorv::Ostrel::Core {

class SessionTracker {
public:
    SessionTracker() = delete;

    static constexpr std::string_view FIRST_OPEN_DATE_KEY = "OST.FirstOpen";
    static constexpr std::string_view CURRENT_SESSION_START_DATETIME_KEY = "OST.LastSessionDateTime";
    static constexpr std::string_view CURRENT_SESSION_LENGTH_KEY = "OST.KilledSessionLength";
    static constexpr std::string_view PREVIOUS_SESSION_START_DATETIME_KEY = "OST.OlderSessionDateTime";
    static constexpr std::string_view PREVIOUS_SESSION_LENGTH_KEY = "OST.OlderSessionLength";
    static constexpr std::string_view PREVIOUS_SUBSESSION_END_DATETIME_KEY = "OST.AppKillDateTime";
    static constexpr std::string_view DAILY_TIME_SPENT_KEY = "OST.DailyTimeSpent";
    static constexpr std::string_view TOTAL_TIME_SPENT_KEY = "OST.TotalTimeSpent";
    static constexpr std::string_view SESSION_COUNT_KEY = "OST.SessionCount";
    static constexpr std::string_view ACTIVE_DAY_COUNT_KEY = "OST.ActiveDayCount";
    static constexpr std::string_view LAST_USER_DAY_KEY = "OST.LastUserDay";
    static constexpr std::string_view LAST_SCENE_KEY = "OST.Session.LastScene";
    static constexpr std::string_view SESSION_LENGTH_PREFIX = "OST.SessionLength.";
    static constexpr std::string_view SESSION_START_PREFIX = "OST.AvgSessionStart.";
    static constexpr double SESSION_RESET_TIME_SECONDS = 1800.0;

    // Start-up step: loads the stored session, starts a subsession (a new session after a gap of more
    // than 30 minutes), reports a run that ended without the quit notice, and hooks the scene loads,
    // the pause state, the one-second tick and the quit notice.
    static void Init();

    static System::DateTime FirstOpen() { return _FirstOpen; }
    static System::DateTime SessionStart() { return _SessionStart; }
    static System::DateTime PreviousSessionStart() { return _PreviousSessionStart; }
    static System::DateTime SubsessionStart() { return _SubsessionStart; }
    static System::DateTime PreviousSubsessionEnd() { return _PreviousSubsessionEnd; }
    static float SessionLength() { return _SessionLength; }
    static float PreviousSessionLength() { return _PreviousSessionLength; }
    static float SubsessionLength() { return _SubsessionLength; }
    static float LastBackgroundLength() { return _LastBackgroundLength; }
    static float DailyTimeSpent() { return _DailyTimeSpent; }
    static float TotalTimeSpent() { return _TotalTimeSpent; }
    static bool IsNewSession() { return _IsNewSession; }
    static bool IsFirstSessionToday() { return _IsFirstSessionToday; }
    static bool IsFirstSessionEver() { return _IsFirstSessionEver; }
    static bool IsFirstOpen() { return _IsFirstSessionEver && _IsNewSession; }
    static int DaysSinceFirstOpen() { return _DaysSinceFirstOpen; }

    // Listeners added after start-up miss the session that start-up opened; read IsNewSession then.
    static void AddSessionStartListener(const System::Action<>& listener);
    static void RemoveSessionStartListener(const System::Action<>& listener);

    static int GetSessionCount();
    static int GetActiveDayCount();
    // The active-day count, as the total day count has always been.
    static int GetTotalDayCount();
    // The stored lists of a weekday: whole minutes of its long sessions and their UTC start minutes.
    static std::string GetDailySessionLength(System::DayOfWeek day);
    static std::string GetDailySessionStart(System::DayOfWeek day);
    // Length-weighted mean start minute of the weekday; 0 without data.
    static int GetAvgSessionStartMinute(System::DayOfWeek day);
    // The same over all weekdays; without data the current UTC minute of the day.
    static int GetTotalAvgSessionStartMinute();

    static std::string GetServiceLog();

    // For tests: forgets the run's state and unhooks every handler; the store is left as it is.
    static void ResetForTests();

private:
    static void StartSubsession();
    static void ResetSession();
    static void SetRecentSessionFlags();
    static void EvaluateDailyActivity();
    static void RecordWeekday(System::DateTime start, int minutes);
    static void StoreTimes();

    static void OnTick(float seconds);
    static void OnPauseStateChanged(bool paused);
    static void OnSceneLoaded(Engine::Scene scene, Engine::LoadSceneMode mode);
    static void OnQuit();

    static inline System::Chain<System::Action<>> _OnNewSessionStarted;
    static inline System::DateTime _FirstOpen;
    static inline int _DaysSinceFirstOpen = 0;
    static inline System::DateTime _SessionStart;
    static inline System::DateTime _PreviousSessionStart;
    static inline System::DateTime _SubsessionStart;
    static inline System::DateTime _PreviousSubsessionEnd;
    static inline bool _IsFirstSessionEver = false;
    static inline bool _IsFirstSessionToday = false;
    static inline bool _IsNewSession = false;
    static inline float _SessionLength = 0.0f;
    static inline float _PreviousSessionLength = 0.0f;
    static inline float _SubsessionLength = 0.0f;
    static inline float _LastBackgroundLength = 0.0f;
    static inline float _DailyTimeSpent = 0.0f;
    static inline float _TotalTimeSpent = 0.0f;
};

}  // namespace Zorv::Ostrel::Core
