/*
 * Divides the use of the app into sessions, made of subsessions between pauses, and keeps dates,
 * counts and play times in PlayerPrefs across restarts. Init restores that state, starts a
 * subsession and connects the scene, pause, tick and quit callbacks. Ticks add play time in
 * memory; a pause or quit stores it with an end date. On resume or the next Init, StartSubsession
 * measures the gap since that date and either continues the session or has ResetSession begin
 * another. ResetSession files the finished session under its weekday, and the average start times
 * are computed from those lists.
 */
#include "sdk/core/SessionTracker.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "runtime/Text.h"
#include "runtime/TimeSpan.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/AppPauseTracker.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/Log.h"
#include "sdk/core/PeriodicUpdater.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::Core {

using Engine::PlayerPrefs;
using GameData::Analytics;
using GameData::EventParam;
using Internal::Tag;
using System::DateTime;
using System::DayOfWeek;
using Tools::Internal::ListenerControlExtensions;

namespace {

// The invariant general form, written and read back without any culture.
constexpr std::string_view kStoredDateFormat = "MM/dd/yyyy HH:mm:ss";
// Days since the first open that send a "retention_N" event. The match is exact, so a user who
// opens the app on days 2 and 4 but not on day 3 gets no retention_3.
constexpr std::array<int, 8> kRetentionDays = {1, 3, 7, 14, 30, 60, 90, 180};
constexpr std::size_t kMaxWeekdayEntries = 10;
// Fifteen and sixty minutes, compared with the play time of one user day.
constexpr float kActiveDay15Seconds = 900.0f;
constexpr float kActiveDay60Seconds = 3600.0f;
// Monday first, Sunday last: the order of the service log and the all-week mean.
constexpr std::array<DayOfWeek, 7> kWeekFromMonday = {
    DayOfWeek::Monday, DayOfWeek::Tuesday,  DayOfWeek::Wednesday, DayOfWeek::Thursday,
    DayOfWeek::Friday, DayOfWeek::Saturday, DayOfWeek::Sunday};

// Stored dates carry no time zone and TryReadDate marks them as UTC, so the clock they are
// compared with has to be UTC too.
DateTime Now() { return DateTime::UtcNow(); }

// The format ends at whole seconds, so a date read back can be up to a second earlier than the one
// still in memory.
void StoreDate(std::string_view key, DateTime value) {
    PlayerPrefs::SetString(key, value.ToString(kStoredDateFormat));
}

// Absent or unreadable text is the earliest date, as if nothing was stored.
bool TryReadDate(std::string_view key, DateTime& value) {
    // Set before the checks, so each early return leaves the earliest date and not the caller's
    // old value.
    value = DateTime::MinValue;
    if (!PlayerPrefs::HasKey(key)) return false;
    DateTime parsed;
    if (!DateTime::TryParseExact(PlayerPrefs::GetString(key), kStoredDateFormat, parsed)) return false;
    value = DateTime::SpecifyKind(parsed, System::DateTimeKind::Utc);
    return true;
}
DateTime ReadDate(std::string_view key) {
    DateTime value;
    TryReadDate(key, value);
    return value;
}

// Whole 24-hour periods, truncated, clamped to the int range.
int WholeDaysBetween(DateTime from, DateTime to) {
    // Counts elapsed periods and not calendar days: 23:00 to 01:00 the next night is 0, and 47
    // hours are 1.
    const std::int64_t days = (to.Ticks() - from.Ticks()) / System::TimeSpan::TicksPerDay;
    return static_cast<int>(
        std::clamp<std::int64_t>(days, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Truncated; a stored length that is not a number counts as none.
int WholeMinutes(float seconds) {
    const double minutes = static_cast<double>(seconds) / 60.0;
    // NaN compares false with both limits, so the clamp would hand it on, and converting it to int
    // is undefined.
    if (std::isnan(minutes)) return 0;
    return static_cast<int>(std::clamp(minutes, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

// Clamped at the last representable date: a damaged store may hold one near it.
DateTime PlusThreeHours(DateTime value) {
    constexpr std::int64_t kThreeHours = 3 * System::TimeSpan::TicksPerHour;
    // Compares against the limit less three hours, because adding first could already pass the
    // last date.
    if (value.Ticks() > DateTime::MaxTicks - kThreeHours) return DateTime::MaxValue;
    return value.AddTicks(kThreeHours);
}

std::string WeekdayKey(std::string_view prefix, DayOfWeek day) {
    std::string key(prefix);
    // The day name becomes part of the storage key, so a change to kDayNames or to a prefix would
    // leave the stored lists unread.
    key += System::kDayNames[static_cast<int>(day)];
    return key;
}

// The entries of a stored list: none for an empty text; an entry that is not an integer is empty.
std::vector<std::optional<int>> SplitList(const std::string& text) {
    std::vector<std::optional<int>> entries;
    if (text.empty()) return entries;
    std::size_t begin = 0;
    while (true) {
        // Without a further comma the piece runs to the end of the text. "10,,x,7" gives 10,
        // empty, empty, 7, and a trailing comma adds one more empty entry.
        const std::size_t end = std::min(text.find(',', begin), text.size());
        int value = 0;
        const char* first = text.data() + begin;
        const char* last = text.data() + end;
        const auto [stop, error] = std::from_chars(first, last, value);
        // The whole piece must be used up: "12a" stops before the letter and counts as empty, as
        // does a number with a leading space.
        if (first != last && error == std::errc() && stop == last) {
            entries.emplace_back(value);
        } else {
            // The empty entry holds its place, so later entries still line up with their partners
            // in the other list.
            entries.emplace_back(std::nullopt);
        }
        if (end == text.size()) break;
        begin = end + 1;
    }
    return entries;
}

std::string JoinList(const std::vector<std::optional<int>>& entries) {
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) text += ',';
        // An empty entry writes nothing between its commas: 10, empty, 7 becomes "10,,7", which
        // SplitList reads back the same way.
        if (entries[i]) text += std::to_string(*entries[i]);
    }
    return text;
}

struct WeightedSums {
    // 128 bits: a damaged store may hold any int32 values in lists of any length.
    __int128 weighted = 0;
    __int128 lengths = 0;
};

// Adds each start minute weighted by the session's length, so longer sessions pull the mean
// harder. Ten minutes from minute 600 and thirty from minute 1000 sum to 36000 over 40, a mean of
// 900.
void AddWeekday(WeightedSums& sums, DayOfWeek day) {
    const auto lengths = SplitList(SessionTracker::GetDailySessionLength(day));
    const auto starts = SplitList(SessionTracker::GetDailySessionStart(day));
    const std::size_t pairs = std::min(lengths.size(), starts.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        // A pair with one unreadable half is left out of both sums, or the mean would be skewed.
        if (!lengths[i] || !starts[i]) continue;
        sums.weighted += static_cast<__int128>(*lengths[i]) * *starts[i];
        sums.lengths += *lengths[i];
    }
}

// The caller must rule out a zero sum of lengths first, since this is an integer division.
// Negative lengths in a damaged store can push the mean past int, hence the clamp.
int Quotient(const WeightedSums& sums) {
    const __int128 mean = sums.weighted / sums.lengths;
    return static_cast<int>(
        std::clamp<__int128>(mean, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void SessionTracker::Init() {
    const DateTime now = Now();
    // ResetSession stores this key for each session, so its absence means that no session was ever
    // started.
    if (PlayerPrefs::HasKey(CURRENT_SESSION_START_DATETIME_KEY)) {
        _FirstOpen = ReadDate(FIRST_OPEN_DATE_KEY);
        _SessionStart = ReadDate(CURRENT_SESSION_START_DATETIME_KEY);
        _SessionLength = PlayerPrefs::GetFloat(CURRENT_SESSION_LENGTH_KEY);
        _PreviousSessionStart = ReadDate(PREVIOUS_SESSION_START_DATETIME_KEY);
        _PreviousSessionLength = PlayerPrefs::GetFloat(PREVIOUS_SESSION_LENGTH_KEY);
        _DailyTimeSpent = PlayerPrefs::GetFloat(DAILY_TIME_SPENT_KEY);
        _TotalTimeSpent = PlayerPrefs::GetFloat(TOTAL_TIME_SPENT_KEY);
    } else {
        _FirstOpen = now;
        StoreDate(FIRST_OPEN_DATE_KEY, _FirstOpen);
    }
    // Needs the restored fields: ResetSession copies the current start and length into the
    // previous session before replacing them.
    StartSubsession();
    // StartSubsession reaches these flags only through ResetSession, so this call covers a restart
    // that continues the old session.
    SetRecentSessionFlags();

    // OnQuit deletes this key, so finding it means the last run ended without passing through
    // there. It has to be read before the write below replaces it.
    if (PlayerPrefs::HasKey(LAST_SCENE_KEY)) {
        Analytics::LogEvent("user_force_quit",
                            {EventParam("screen", PlayerPrefs::GetString(LAST_SCENE_KEY))});
        PlayerPrefs::DeleteKey(LAST_SCENE_KEY);
    }

    PlayerPrefs::SetString(LAST_SCENE_KEY, Engine::SceneManager::GetActiveScene().Name());
    const System::Action<Engine::Scene, Engine::LoadSceneMode> sceneHandler =
        RT_STATIC(SessionTracker, OnSceneLoaded);
    // Removing first leaves one subscription and not two when Init runs again; the pause and quit
    // handlers follow the same pattern.
    Engine::SceneManager::SceneLoaded.Remove(sceneHandler);
    Engine::SceneManager::SceneLoaded.Add(sceneHandler);

    const System::Action<bool> pauseHandler = RT_STATIC(SessionTracker, OnPauseStateChanged);
    AppPauseTracker::RemovePersistentPauseStateChangedListener(pauseHandler);
    AppPauseTracker::AddPersistentPauseStateChangedListener(pauseHandler);

    PeriodicUpdater::AddPeriodicUpdateListener(RT_STATIC(SessionTracker, OnTick), 1.0f, false,
                                               PauseReason::None);

    // Without it every start reported the previous run as force-quit, and the time played after the
    // last pause was lost.
    const System::Action<> quitHandler = RT_STATIC(SessionTracker, OnQuit);
    BaseMonoManager::RemoveQuitListener(quitHandler);
    BaseMonoManager::AddQuitListener(quitHandler);
}

void SessionTracker::StartSubsession() {
    const DateTime now = Now();
    const bool hasEnd = TryReadDate(PREVIOUS_SUBSESSION_END_DATETIME_KEY, _PreviousSubsessionEnd);
    // With no stored end the gap counts from the earliest date, so the first run takes the
    // new-session branch without a case of its own.
    const double secondsSinceEnd = (now - _PreviousSubsessionEnd).TotalSeconds();
    if (secondsSinceEnd > SESSION_RESET_TIME_SECONDS) {
        Log::Info(Tag::DATA, "Considering this subsession as a new session");
        // Set before ResetSession, whose listeners may already ask for it.
        _IsNewSession = true;
        ResetSession();
    } else {
        Log::Info(Tag::DATA, "Starting a new subsession in the same session");
        _IsNewSession = false;
    }
    _SubsessionStart = now;
    _SubsessionLength = 0.0f;
    // Without a stored end there was no background stretch (not two thousand years of one).
    _LastBackgroundLength = hasEnd ? static_cast<float>(secondsSinceEnd) : 0.0f;
}

void SessionTracker::ResetSession() {
    const int sessionCount = PlayerPrefs::GetInt(SESSION_COUNT_KEY) + 1;
    PlayerPrefs::SetInt(SESSION_COUNT_KEY, sessionCount);
    Analytics::SetUserProperty("sessionCount", sessionCount);

    // At this point the key and the fields still describe the finished session. On the very first
    // session the key is absent and nothing is filed as previous.
    if (PlayerPrefs::HasKey(CURRENT_SESSION_START_DATETIME_KEY)) {
        _PreviousSessionStart = _SessionStart;
        _PreviousSessionLength = _SessionLength;
        StoreDate(PREVIOUS_SESSION_START_DATETIME_KEY, _PreviousSessionStart);
        PlayerPrefs::SetFloat(PREVIOUS_SESSION_LENGTH_KEY, _PreviousSessionLength);
        RecordWeekday(_PreviousSessionStart, WholeMinutes(_PreviousSessionLength));
        // The date sent is three hours ahead of UTC, so a session begun at 22:30 UTC is reported
        // under the next day.
        Analytics::SetUserProperty("lastSessionTime",
                                   PlusThreeHours(_PreviousSessionStart).ToString("yyyyMMdd"));
    }

    _SessionStart = Now();
    StoreDate(CURRENT_SESSION_START_DATETIME_KEY, _SessionStart);
    _SessionLength = 0.0f;
    PlayerPrefs::SetFloat(CURRENT_SESSION_LENGTH_KEY, _SessionLength);

    // Compares the new start with the previous one, so both must be in place by now.
    SetRecentSessionFlags();
    EvaluateDailyActivity();
    // Comes last, so listeners find the new session's count, start and flags.
    ListenerControlExtensions::SafeInvoke(_OnNewSessionStarted);
}

void SessionTracker::SetRecentSessionFlags() {
    if (PlayerPrefs::HasKey(PREVIOUS_SESSION_START_DATETIME_KEY)) {
        _IsFirstSessionEver = false;
        // Calendar dates in UTC are compared here: sessions at 23:50 and 00:10 fall on different
        // days, while the day count below may not change between them.
        _IsFirstSessionToday = _PreviousSessionStart.Date() != _SessionStart.Date();
        _DaysSinceFirstOpen = WholeDaysBetween(_FirstOpen, _SessionStart);
    } else {
        _IsFirstSessionEver = true;
        _IsFirstSessionToday = true;
        _DaysSinceFirstOpen = 0;
    }
}

void SessionTracker::EvaluateDailyActivity() {
    _DaysSinceFirstOpen = WholeDaysBetween(_FirstOpen, _SessionStart);
    // Lets each user day through once. The default of -1 admits day 0 on the first run; a second
    // session on day 4 finds 4 stored and returns.
    if (PlayerPrefs::GetInt(LAST_USER_DAY_KEY, -1) >= _DaysSinceFirstOpen) return;

    const int activeDays = PlayerPrefs::GetInt(ACTIVE_DAY_COUNT_KEY) + 1;
    PlayerPrefs::SetInt(ACTIVE_DAY_COUNT_KEY, activeDays);
    if (Log::CompareLevel(LogLevel::Info)) {
        Log::Info(Tag::DATA, "User's active day count changed: " + std::to_string(activeDays));
    }
    // The daily time restarts with the user day, which turns at the hour of the first open and not
    // at midnight, and is noticed only when a session starts.
    _DailyTimeSpent = 0.0f;
    PlayerPrefs::SetFloat(DAILY_TIME_SPENT_KEY, _DailyTimeSpent);
    PlayerPrefs::SetInt(LAST_USER_DAY_KEY, _DaysSinceFirstOpen);

    if (std::find(kRetentionDays.begin(), kRetentionDays.end(), _DaysSinceFirstOpen) !=
        kRetentionDays.end()) {
        Analytics::LogEvent("retention_" + std::to_string(_DaysSinceFirstOpen));
    }
    // Day 0 counts as well. A user on day 5 with two earlier active days sends day 5 and
    // active_day 3.
    if (_DaysSinceFirstOpen <= 7) {
        Analytics::LogEvent("first_week_daily_login", {EventParam("day", std::int32_t{_DaysSinceFirstOpen}),
                                                       EventParam("active_day", std::int32_t{activeDays})});
    }
}

void SessionTracker::RecordWeekday(DateTime start, int minutes) {
    // Minutes arrive truncated, so a session of 4:59 counts as 4 and is not recorded.
    if (minutes < 5) return;
    // The weekday is that of the start, in UTC, even when the session ran past midnight.
    const DayOfWeek day = start.DayOfWeek();
    auto lengths = SplitList(GetDailySessionLength(day));
    auto starts = SplitList(GetDailySessionStart(day));
    lengths.emplace_back(minutes);
    // Minutes after midnight: a start at 14:30 is stored as 870. Both lists grow together, so one
    // index means one session.
    starts.emplace_back(start.Hour() * 60 + start.Minute());
    // The two lists drop their oldest entries together; a damaged shorter one simply runs out first.
    while (lengths.size() > kMaxWeekdayEntries) {
        lengths.erase(lengths.begin());
        if (!starts.empty()) starts.erase(starts.begin());
    }
    PlayerPrefs::SetString(WeekdayKey(SESSION_LENGTH_PREFIX, day), JoinList(lengths));
    PlayerPrefs::SetString(WeekdayKey(SESSION_START_PREFIX, day), JoinList(starts));
}

// Ticks change these three in memory only; pause and quit are where they reach the store together.
void SessionTracker::StoreTimes() {
    PlayerPrefs::SetFloat(CURRENT_SESSION_LENGTH_KEY, _SessionLength);
    PlayerPrefs::SetFloat(DAILY_TIME_SPENT_KEY, _DailyTimeSpent);
    PlayerPrefs::SetFloat(TOTAL_TIME_SPENT_KEY, _TotalTimeSpent);
}

void SessionTracker::OnTick(float seconds) {
    const float dailyBefore = _DailyTimeSpent;
    _DailyTimeSpent += seconds;
    _SubsessionLength += seconds;
    _SessionLength += seconds;
    _TotalTimeSpent += seconds;
    // Comparing the time before and after the tick sends the event once, on the crossing. A
    // one-second tick from 899.5 reaches 900.5 and sends it; the next tick starts above the limit
    // and does not.
    if (dailyBefore < kActiveDay15Seconds && _DailyTimeSpent >= kActiveDay15Seconds) {
        Analytics::LogEvent("Active_Day_15");
    }
    if (dailyBefore < kActiveDay60Seconds && _DailyTimeSpent >= kActiveDay60Seconds) {
        Analytics::LogEvent("Active_Day_60");
    }
}

void SessionTracker::OnPauseStateChanged(bool paused) {
    if (paused) {
        StoreTimes();
        _LastBackgroundLength = 0.0f;
        _PreviousSubsessionEnd = Now();
        // StartSubsession measures the gap from this date, also in a later run if the app ends
        // while paused.
        StoreDate(PREVIOUS_SUBSESSION_END_DATETIME_KEY, _PreviousSubsessionEnd);
        // In this case the pause reason takes the place of the scene name, so if the run ends
        // during the pause, Init reports the reason as the screen.
        if (AppPauseTracker::IsPausedInternally()) {
            PlayerPrefs::SetString(LAST_SCENE_KEY, ToString(AppPauseTracker::PauseReason()));
        }
        return;
    }
    // Puts the scene name back over a pause reason that may have been stored.
    PlayerPrefs::SetString(LAST_SCENE_KEY, Engine::SceneManager::GetActiveScene().Name());
    StartSubsession();
}

// The load mode is not looked at, so an additively loaded scene becomes the last scene too.
void SessionTracker::OnSceneLoaded(Engine::Scene scene, Engine::LoadSceneMode) {
    PlayerPrefs::SetString(LAST_SCENE_KEY, scene.Name());
}

void SessionTracker::OnQuit() {
    // A pause already stored everything; a run quit in the foreground ends its subsession here.
    if (!AppPauseTracker::IsPaused()) {
        StoreTimes();
        _PreviousSubsessionEnd = Now();
        StoreDate(PREVIOUS_SUBSESSION_END_DATETIME_KEY, _PreviousSubsessionEnd);
    }
    // The missing key tells the next Init that this run was closed in the normal way.
    PlayerPrefs::DeleteKey(LAST_SCENE_KEY);
}

void SessionTracker::AddSessionStartListener(const System::Action<>& listener) {
    _OnNewSessionStarted.Add(listener);
}
void SessionTracker::RemoveSessionStartListener(const System::Action<>& listener) {
    _OnNewSessionStarted.Remove(listener);
}

int SessionTracker::GetSessionCount() { return PlayerPrefs::GetInt(SESSION_COUNT_KEY); }
int SessionTracker::GetActiveDayCount() { return PlayerPrefs::GetInt(ACTIVE_DAY_COUNT_KEY); }
int SessionTracker::GetTotalDayCount() { return PlayerPrefs::GetInt(ACTIVE_DAY_COUNT_KEY); }

// Comma-separated whole minutes, oldest session first; the entry at the same position of
// GetDailySessionStart belongs to the same session.
std::string SessionTracker::GetDailySessionLength(DayOfWeek day) {
    return PlayerPrefs::GetString(WeekdayKey(SESSION_LENGTH_PREFIX, day));
}
std::string SessionTracker::GetDailySessionStart(DayOfWeek day) {
    return PlayerPrefs::GetString(WeekdayKey(SESSION_START_PREFIX, day));
}

int SessionTracker::GetAvgSessionStartMinute(DayOfWeek day) {
    WeightedSums sums;
    AddWeekday(sums, day);
    // A day without usable pairs gives 0, the same value as a mean of exactly midnight.
    return sums.lengths == 0 ? 0 : Quotient(sums);
}

int SessionTracker::GetTotalAvgSessionStartMinute() {
    WeightedSums sums;
    // Pools the sums of all days before the one division, so a weekday with more play time counts
    // for more than it would in a mean of seven means.
    for (DayOfWeek day : kWeekFromMonday) AddWeekday(sums, day);
    // With nothing recorded the answer is the current minute of the day in UTC, unlike the 0 of a
    // single weekday.
    if (sums.lengths == 0) {
        const DateTime now = Now();
        return now.Hour() * 60 + now.Minute();
    }
    return Quotient(sums);
}

std::string SessionTracker::GetServiceLog() {
    using System::ToText;
    std::string text;
    text.reserve(1024);
    text += "first open: " + _FirstOpen.ToString();
    text += "\nprevious session start: " + _PreviousSessionStart.ToString();
    text += "\nsession start: " + _SessionStart.ToString();
    text += "\nprevious session length: " + ToText(_PreviousSessionLength);
    text += "\nsession length: " + ToText(_SessionLength);
    text += "\ndaily time spent: " + ToText(_DailyTimeSpent);
    text += "\ntotal time spent: " + ToText(_TotalTimeSpent);
    text += "\nprevious subsession end:  " + _PreviousSubsessionEnd.ToString();
    text += "\ncurrent subsession start: " + _SubsessionStart.ToString();
    text += "\ncurrent subsession length: " + ToText(_SubsessionLength);
    text += "\nlast background length: " + ToText(_LastBackgroundLength);
    text += "\nnew session: " + ToText(_IsNewSession);
    text += "\nfirst session today: " + ToText(_IsFirstSessionToday);
    text += "\nfirst session ever: " + ToText(_IsFirstSessionEver);
    text += "\ndays since first open: " + std::to_string(_DaysSinceFirstOpen);
    // The counts, the last scene and the weekday lists are read from the store, while the times
    // above come from memory and can be ahead of it until the next pause.
    text += "\nactive day count: " + std::to_string(GetActiveDayCount());
    text += "\nsession count: " + std::to_string(GetSessionCount());
    text += "\nlast scene: " + PlayerPrefs::GetString(LAST_SCENE_KEY);
    for (DayOfWeek day : kWeekFromMonday) {
        const std::string name = System::Text::ToLowerInvariant(System::kDayNames[static_cast<int>(day)]);
        const int mean = GetAvgSessionStartMinute(day);
        text += "\n" + name + " session length: " + GetDailySessionLength(day);
        // Neither part is padded: a mean of 545 prints as 9:5, and a day without records as 0:0.
        text +=
            "\n" + name + " session start: " + std::to_string(mean / 60) + ":" + std::to_string(mean % 60);
    }
    return text;
}

// Takes back the four callbacks that Init connects and clears the fields in memory. PlayerPrefs is
// left alone, so a following Init behaves like a restart on the same store.
void SessionTracker::ResetForTests() {
    Engine::SceneManager::SceneLoaded.Remove(RT_STATIC(SessionTracker, OnSceneLoaded));
    AppPauseTracker::RemovePersistentPauseStateChangedListener(
        RT_STATIC(SessionTracker, OnPauseStateChanged));
    PeriodicUpdater::RemovePeriodicUpdateListener(RT_STATIC(SessionTracker, OnTick));
    BaseMonoManager::RemoveQuitListener(RT_STATIC(SessionTracker, OnQuit));
    _OnNewSessionStarted = {};
    _FirstOpen = _SessionStart = _PreviousSessionStart = _SubsessionStart = _PreviousSubsessionEnd =
        DateTime();
    _DaysSinceFirstOpen = 0;
    _IsFirstSessionEver = _IsFirstSessionToday = _IsNewSession = false;
    _SessionLength = _PreviousSessionLength = _SubsessionLength = _LastBackgroundLength = 0.0f;
    _DailyTimeSpent = _TotalTimeSpent = 0.0f;
}

}  // namespace Zorv::Ostrel::Core
