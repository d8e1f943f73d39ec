// Stored session values from a damaged or edited preference store: any texts under the session keys,
// then start-up, a pause and a resume across a session gap, the averages and the service log. Nothing
// may crash or trip a sanitizer.
#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "runtime/Clock.h"
#include "runtime/DayOfWeek.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/AppPauseTracker.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/PeriodicUpdater.h"
#include "sdk/core/SessionTracker.h"

namespace {

using Zorv::Ostrel::Core::AppPauseTracker;
using Zorv::Ostrel::Core::PauseReason;
using Zorv::Ostrel::Core::SessionTracker;

// How an entry is meant to be written. Int and Float texts are parsed first, while Text goes into
// the store as it stands.
enum class Stored { Text, Int, Float };
struct Key {
    std::string name;
    Stored type;
};

// The order is part of the input format: the first line of an input goes to the first key, the
// second line to the second. Moving or inserting a key changes what saved inputs mean, so new keys
// are best added at the end.
std::vector<Key> SessionKeys() {
    std::vector<Key> keys = {
        {std::string(SessionTracker::FIRST_OPEN_DATE_KEY), Stored::Text},
        {std::string(SessionTracker::CURRENT_SESSION_START_DATETIME_KEY), Stored::Text},
        {std::string(SessionTracker::CURRENT_SESSION_LENGTH_KEY), Stored::Float},
        {std::string(SessionTracker::PREVIOUS_SESSION_START_DATETIME_KEY), Stored::Text},
        {std::string(SessionTracker::PREVIOUS_SESSION_LENGTH_KEY), Stored::Float},
        {std::string(SessionTracker::PREVIOUS_SUBSESSION_END_DATETIME_KEY), Stored::Text},
        {std::string(SessionTracker::DAILY_TIME_SPENT_KEY), Stored::Float},
        {std::string(SessionTracker::TOTAL_TIME_SPENT_KEY), Stored::Float},
        {std::string(SessionTracker::SESSION_COUNT_KEY), Stored::Int},
        {std::string(SessionTracker::ACTIVE_DAY_COUNT_KEY), Stored::Int},
        {std::string(SessionTracker::LAST_USER_DAY_KEY), Stored::Int},
        {std::string(SessionTracker::LAST_SCENE_KEY), Stored::Text},
    };
    // Two keys follow for each day name, the length before the start. Both are written as text and
    // never parsed here, so lists of any shape reach the tracker.
    for (std::string_view day : System::kDayNames) {
        keys.push_back({std::string(SessionTracker::SESSION_LENGTH_PREFIX) + std::string(day), Stored::Text});
        keys.push_back({std::string(SessionTracker::SESSION_START_PREFIX) + std::string(day), Stored::Text});
    }
    return keys;
}

// A numeric key gets its number when the text reads as one, else the text itself (the wrong type).
void Store(const Key& key, std::string_view text) {
    using Engine::PlayerPrefs;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (key.type == Stored::Int) {
        // The whole text has to be the number: "12" is stored as the integer 12, while "12x" stops
        // at the x and "99999999999" is out of range, so both end up as text. An empty line fails
        // the parse as well.
        std::int32_t value = 0;
        const auto [stop, error] = std::from_chars(first, last, value);
        if (error == std::errc() && stop == last) return PlayerPrefs::SetInt(key.name, value);
    } else if (key.type == Stored::Float) {
        // std::from_chars also accepts "inf" and "nan", so values that are not finite can reach
        // the float keys.
        float value = 0;
        const auto [stop, error] = std::from_chars(first, last, value);
        if (error == std::errc() && stop == last) return PlayerPrefs::SetFloat(key.name, value);
    }
    PlayerPrefs::SetString(key.name, text);
}

const std::string& Folder() {
    static const std::string folder = [] {
        // The process id keeps fuzzing jobs that run side by side from sharing one store.
        const auto path =
            std::filesystem::temp_directory_path() / ("session_store_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<Key> keys = SessionKeys();
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    Engine::Console::Capture console;
    // A fixed date makes a run depend on its input alone. It is a Monday evening, in UTC.
    System::ScopedClock dates(System::DateTime(2024, 3, 4, 21, 30, 0, System::DateTimeKind::Utc));
    Engine::World::Reset();
    Engine::Time::Reset();
    // The scene is empty, so the run has no game objects from it. It is registered before the host
    // boots.
    Engine::SceneManager::RegisterScene("Main", [] {});
    Engine::ManualClock clock(1.0f);
    Engine::HeadlessHost host(clock);
    host.Boot();

    // The store is emptied and refilled before SessionTracker::Init, so start-up is the first to
    // meet the damaged values and nothing stays from the previous input.
    Engine::PlayerPrefs::Open(Folder());
    Engine::PlayerPrefs::DeleteAll();
    // One text per line, key by key; keys past the last line stay absent.
    std::size_t begin = 0;
    for (const Key& key : keys) {
        // The test is > and not >=, so a trailing newline, or an empty input, still gives one key
        // an empty text. With "a\n\nb" the keys get "a", "" and "b"; begin is then 5, past the
        // size of 4, and the loop ends.
        if (begin > input.size()) break;
        const std::size_t end = std::min(input.find('\n', begin), input.size());
        Store(key, input.substr(begin, end - begin));
        begin = end + 1;
    }

    Zorv::Ostrel::GameData::Analytics::StartRecordingForTests();
    AppPauseTracker::Init();
    SessionTracker::Init();
    clock.Step(1.0f);
    clock.Step(1.0f);
    AppPauseTracker::NotifyPause(PauseReason::User);
    // Only the date moves, by 33 minutes 20 seconds, from 21:30 to 22:03:20 on the same day; no
    // frame is stepped between the pause and the resume.
    dates.Advance(System::TimeSpan::FromSeconds(2000));
    AppPauseTracker::NotifyResume(PauseReason::User);
    clock.Step(1.0f);
    // A second pause, for another reason and with no time passing, follows the long one.
    AppPauseTracker::NotifyPause(PauseReason::Interstitial);
    AppPauseTracker::NotifyResume(PauseReason::Interstitial);
    for (int day = 0; day < 7; ++day) {
        (void)SessionTracker::GetAvgSessionStartMinute(static_cast<System::DayOfWeek>(day));
    }
    (void)SessionTracker::GetTotalAvgSessionStartMinute();
    (void)SessionTracker::GetServiceLog();
    host.Shutdown();

    // These objects keep state for the whole process. Without the resets an input would start from
    // what the one before it left, and a crash could not be repeated from its input alone.
    SessionTracker::ResetForTests();
    AppPauseTracker::ResetForTests();
    Zorv::Ostrel::Core::PeriodicUpdater::ResetForTests();
    Zorv::Ostrel::Core::BaseMonoManager::ResetForTests();
    Zorv::Ostrel::Core::Internal::CoroutineManager::ResetForTests();
    Zorv::Ostrel::GameData::Analytics::ResetForTests();
    Engine::World::Reset();
    Engine::Time::Reset();
    return 0;
}
