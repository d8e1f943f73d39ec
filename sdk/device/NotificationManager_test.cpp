/*
 * Drives the static NotificationManager facade through a recording double of the platform manager,
 * and once through the placeholder, to pin ids, scheduling, cancelling and the clean-up on resume.
 * Each test gets its own temporary data folder, a clock set to 14:03:07 UTC and a console capture,
 * and the process-wide statics are reset before and after it. A test that wants the double
 * installs it before calling Init; with none installed, Init locates the placeholder. Results are
 * read back from the double's records, the base's NotificationSet and the "NOTI" log lines.
 */
#include "sdk/device/NotificationManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "runtime/Clock.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/Ads.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/Initializer.h"
#include "sdk/core/Log.h"
#include "sdk/core/ReflectionHelper.h"
#include "sdk/core/SessionTracker.h"
#include "sdk/device/NotificationManagerPlaceholder.h"

namespace Zorv::Ostrel::Tools {
namespace {

namespace fs = std::filesystem;
using Engine::Console;

// Records what the facade asks of the platform and keeps the base's Cancel.
class RecordingNotifications : public Internal::BaseNotificationManager {
public:
    // One scheduling request, its fields in the order of the arguments. The override fills it by
    // position, so reordering two ints here would compile and silently swap their values. The
    // picture is not kept.
    struct Scheduled {
        std::string title, text;
        int repeatInterval, deltaMinutes, avgSessionStartMinute;
        std::string intent;
        int uniqueId;
    };

    void Init() override { calls.push_back("Init"); }
    void CancelDisplayed() override { calls.push_back("CancelDisplayed"); }
    // Only records: the id bookkeeping and the log line that the tests also check come from
    // outside the double.
    void SendRepeatingNotificationInternal(const std::string& title, const std::string& text,
                                           int repeatInterval, int deltaMinutes, int avgSessionStartMinute,
                                           const std::string& intent, int uniqueId,
                                           const Engine::Texture2D*) override {
        calls.push_back("Send");
        scheduled.push_back(
            {title, text, repeatInterval, deltaMinutes, avgSessionStartMinute, intent, uniqueId});
    }
    // Leaves no entry in calls, so a permission query never disturbs the expected sequences.
    NotificationStatus GetPermissionStatus() override { return status; }

    // Must be set before Init, which reads it for the permission line.
    NotificationStatus status = NotificationStatus::Accepted;
    // The names in call order, compared whole, so an extra or misplaced call fails too. Cancel is
    // not overridden and never appears here; a cancel shows only in the log and in
    // NotificationSet.
    std::vector<std::string> calls;
    std::vector<Scheduled> scheduled;
};

class NotificationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep parallel runs out of each other's folders.
        _folder =
            fs::temp_directory_path() / ("notification_manager_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that crashed may have left a folder of the same name, and stale pictures would
        // upset the file checks.
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        Engine::Application::SetDataFolder(_folder.string());
        Engine::PlayerPrefs::Open(_folder.string());
        ResetAll();
        // Comes after ResetAll, which resets Log as well; the tests depend on Info lines reaching
        // the console.
        Core::Log::SetLogRate(Core::LogLevel::Info);
    }
    // The statics are reset while the preferences and the folder still exist; the folder is
    // deleted last, when nothing is pointed at it any more.
    void TearDown() override {
        ResetAll();
        Engine::PlayerPrefs::Close();
        Engine::Application::SetDataFolder({});
        fs::remove_all(_folder);
    }
    // These statics outlive a test when several run in one process, so both SetUp and TearDown
    // call this. A test that brings another static into play needs its reset added here.
    static void ResetAll() {
        NotificationManager::ResetForTests();
        Core::BaseMonoManager::ResetForTests();
        Core::SessionTracker::ResetForTests();
        Core::Internal::Initializer::ResetForTests();
        Admin::SuperUser::ResetForTests();
        Core::Internal::ReflectionHelper::ResetForTests();
        Monetization::Ads::ResetForTests();
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::Application::SetPlatform(Engine::Platform::DesktopPlayer);
        Core::Log::ResetForTests();
        Engine::World::Reset();
    }

    RecordingNotifications& InstallRecording() {
        auto recording = std::make_unique<RecordingNotifications>();
        // Taken before the move, since the pointer is empty afterwards. Moving passes on ownership
        // without relocating the object, so the reference stays good while the facade holds the
        // instance; after a ResetForTests, install a new one.
        RecordingNotifications& installed = *recording;
        NotificationManager::SetInstanceForTests(std::move(recording));
        return installed;
    }

    // The first lines (without the time stamp) that the SDK wrote under "NOTI".
    std::vector<std::string> NotificationLines() const {
        std::vector<std::string> lines;
        for (const Console::Entry& entry : _console.Entries()) {
            // rfind with position 0 can match only at the start, which makes it a prefix test that
            // never searches the rest of the text.
            if (entry.text.rfind("OSTREL/NOTI: ", 0) != 0) continue;
            // The check sits in the helper, so a "NOTI" line on another channel fails whichever
            // test reads the lines.
            EXPECT_EQ(entry.channel, Console::Channel::Info) << entry.text;
            // Without a line break find gives npos, and substr then keeps the whole text.
            lines.push_back(entry.text.substr(0, entry.text.find('\n')));
        }
        return lines;
    }

    // The pause and resume notices as the engine hands them to the hub.
    static void Pause(bool paused) {
        // True delivers the pause and false the resume; the clean-up hangs on the resume.
        Engine::World::BeginFrame();
        Engine::World::DeliverPause(paused);
    }

    // A zero offset makes local time equal UTC, so the expected minute does not depend on the
    // machine's own zone.
    System::ScopedTimeZone _zone{System::TimeSpan(0, 0, 0)};
    // No session has been recorded, so the average start minute is the current one: 14:03 is 843.
    System::ScopedClock _clock{System::DateTime(2024, 5, 6, 14, 3, 7, System::DateTimeKind::Utc)};
    // Captures from the fixture's construction on, SetUp included. Tests open a second Capture
    // when only the entries after some point matter.
    Console::Capture _console;
    fs::path _folder;
};

// Exact values are pinned because an id is derived from the text alone: with a changed hash, the
// same notification would no longer be found under its earlier id. The last row is negative, so an
// id's sign says nothing about success; the refusal value is 0.
TEST_F(NotificationManagerTest, UniqueIdHashesTheTextsUtf16Units) {
    const struct {
        std::string_view text;
        int id;
    } cases[] = {
        {"abc", 1099313834},
        {"", 371857150},
        // Even and odd positions feed different accumulators.
        {"ab", 1093630535},
        {"ba", 690346011},
        // The walk stops at the first zero unit.
        {"a", 372029373},
        {std::string_view("a\0bc", 4), 372029373},
        // One unit for U+00E9, two (a surrogate pair) for U+1F600.
        {"\xC3\xA9", 372029253},
        {"\xF0\x9F\x98\x80", 1126268081},
        {"TitleText", 1319513613},
        // A byte that is no UTF-8 counts as U+FFFD.
        {"\xFF", 372001873},
        {"a\xFF\x62", -975271202},  // "a", the bad byte, "b"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NotificationManager::GetUniqueId(c.text), c.id) << c.text;
    }
    // Wrapping arithmetic over a long text: the same answer on every call, nothing undefined.
    const std::string longText(1000, 'x');
    EXPECT_EQ(NotificationManager::GetUniqueId(longText), 1082926846);
}

TEST_F(NotificationManagerTest, TheLateStageInitializesOnceWithThePermissionLine) {
    RecordingNotifications& recording = InstallRecording();
    // Installing an instance does not count as initializing.
    EXPECT_FALSE(NotificationManager::Initialized());
    // The stage goes on to the ads, whose mediation manager reads the SDK's data asset, as in the app.
    Engine::ResourcePath::SetAssetsFolder(fs::path(__FILE__).parent_path().parent_path().parent_path() /
                                          "assets");
    Core::Internal::Initializer::LateInitializeSystems();
    // The late stage has already run Init, so this second call must add neither a "Init" entry nor
    // another permission line.
    NotificationManager::Init();
    EXPECT_TRUE(NotificationManager::Initialized());
    EXPECT_EQ(recording.calls, std::vector<std::string>{"Init"});
    EXPECT_EQ(NotificationLines(), std::vector<std::string>{"OSTREL/NOTI: Permission status: Accepted"});
    EXPECT_TRUE(_console.ErrorLines().empty()) << ::testing::PrintToString(_console.ErrorLines());
}

TEST_F(NotificationManagerTest, ThePermissionLineNamesTheStatus) {
    const struct {
        NotificationStatus status;
        const char* line;
    } cases[] = {
        {NotificationStatus::Declined, "OSTREL/NOTI: Permission status: Declined"},
        {NotificationStatus::Undetermined, "OSTREL/NOTI: Permission status: Undetermined"},
    };
    for (const auto& c : cases) {
        // Init takes effect once per reset; without this the second pass would never read its
        // status.
        NotificationManager::ResetForTests();
        InstallRecording().status = c.status;
        // A fresh capture in each pass keeps the count at one line, whatever earlier passes
        // logged.
        Console::Capture console;
        NotificationManager::Init();
        ASSERT_EQ(console.InfoLines().size(), 1u);
        EXPECT_EQ(console.InfoLines()[0].substr(0, console.InfoLines()[0].find('\n')), c.line);
    }
}

// Three refusals, each answered with 0: a call before Init, an interval below 1, and a manager
// switched off.
TEST_F(NotificationManagerTest, NothingIsScheduledBeforeInitSwitchedOffOrBelowADay) {
    RecordingNotifications& recording = InstallRecording();
    EXPECT_EQ(NotificationManager::CreateRepeatingNotification("Title", "Text", 7, -10, "call_for_game"), 0);
    NotificationManager::Init();
    // The last value is the smallest int. Written as -2147483648 it would be a wider type, because
    // the literal is read before the minus, and the mixed list would not compile.
    for (int interval : {0, -1, -2147483647 - 1}) {
        EXPECT_EQ(NotificationManager::CreateRepeatingNotification("Title", "Text", interval, -10, "r"), 0)
            << interval;
    }
    // The switch is read at each call, so turning it back on below works without another Init.
    recording.Enabled = false;
    EXPECT_EQ(NotificationManager::CreateRepeatingNotification("Title", "Text", 7, -10, "r"), 0);
    EXPECT_TRUE(recording.scheduled.empty());
    // A refused request must not leave its id behind, or a later cancel would find a notification
    // that was never scheduled.
    EXPECT_EQ(recording.NotificationSet.Count(), 0);
    // Only Init's permission line: refusals log nothing.
    EXPECT_EQ(NotificationLines().size(), 1u);
    recording.Enabled = true;
    // The smallest interval accepted, with a zero offset. The id is the one the hash table above
    // gives for "TitleText", so the earlier refusals had no lasting effect.
    EXPECT_EQ(NotificationManager::CreateRepeatingNotification("Title", "Text", 1, 0, "r"), 1319513613);
}

TEST_F(NotificationManagerTest, ARepeatingNotificationIsScheduledWithTheAverageStartMinute) {
    RecordingNotifications& recording = InstallRecording();
    NotificationManager::Init();
    const int id = NotificationManager::CreateRepeatingNotification("Title", "Text", 7, -10, "call_for_game");
    // Title and text are joined without a separator before hashing: "Title" and "Text" give the id
    // of "TitleText".
    EXPECT_EQ(id, NotificationManager::GetUniqueId("TitleText"));
    ASSERT_EQ(recording.scheduled.size(), 1u);
    const RecordingNotifications::Scheduled& scheduled = recording.scheduled[0];
    EXPECT_EQ(scheduled.title, "Title");
    EXPECT_EQ(scheduled.text, "Text");
    EXPECT_EQ(scheduled.repeatInterval, 7);
    EXPECT_EQ(scheduled.deltaMinutes, -10);
    // 14 * 60 + 3 = 843, the seconds dropped. The offset of -10 travels separately and is not
    // folded in, which would have given 833.
    EXPECT_EQ(scheduled.avgSessionStartMinute, 14 * 60 + 3);
    EXPECT_EQ(scheduled.avgSessionStartMinute, Core::SessionTracker::GetTotalAvgSessionStartMinute());
    EXPECT_EQ(scheduled.intent, "call_for_game");
    EXPECT_EQ(scheduled.uniqueId, id);
    EXPECT_TRUE(recording.NotificationSet.Contains(id));
    // The extra parentheses keep the commas of the braced list from being read as further macro
    // arguments.
    EXPECT_EQ(NotificationLines(), (std::vector<std::string>{"OSTREL/NOTI: Permission status: Accepted",
                                                             "OSTREL/NOTI: Repeating notification is set "
                                                             "(p7): Text"}));
}

// The id depends on title and text only, so a new interval (7, then 3) and offset (-10, then 5)
// replace the first request instead of adding a second.
TEST_F(NotificationManagerTest, SchedulingTheSameTextAgainCancelsTheFirstUnderTheSameId) {
    RecordingNotifications& recording = InstallRecording();
    NotificationManager::Init();
    const int first = NotificationManager::CreateRepeatingNotification("Title", "Text", 7, -10, "r");
    const int second = NotificationManager::CreateRepeatingNotification("Title", "Text", 3, 5, "r");
    EXPECT_EQ(first, second);
    // Two sends and no trace of the cancel, which the base handles; the log lines below show it.
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"Init", "Send", "Send"}));
    EXPECT_EQ(recording.NotificationSet.Count(), 1);
    const std::string idText = std::to_string(first);
    // The order matters: the old request is cancelled before the new one is reported. The other
    // way round, the cancel would hit the new request, as both share one id.
    EXPECT_EQ(NotificationLines(),
              (std::vector<std::string>{"OSTREL/NOTI: Permission status: Accepted",
                                        "OSTREL/NOTI: Repeating notification is set (p7): Text",
                                        "OSTREL/NOTI: Cancelled notification with unique id: " + idText,
                                        "OSTREL/NOTI: Repeating notification is set (p3): Text"}));
    // Another title with the same text is another notification.
    const int other = NotificationManager::CreateRepeatingNotification("Other", "Text", 7, -10, "r");
    EXPECT_NE(other, first);
    EXPECT_EQ(recording.NotificationSet.Count(), 2);
}

TEST_F(NotificationManagerTest, CancelForgetsAKnownIdOnceAndIgnoresOthers) {
    RecordingNotifications& recording = InstallRecording();
    NotificationManager::Init();
    const int id = NotificationManager::CreateRepeatingNotification("Title", "Text", 7, -10, "r");
    // Opened after scheduling, so the lines from Init and from the request are not counted.
    Console::Capture console;
    // 0 is what a refused request returns, so passing such a result on to a cancel must be
    // harmless.
    NotificationManager::CancelNotification(0);
    NotificationManager::CancelNotification(id + 1);
    EXPECT_TRUE(console.Entries().empty());
    NotificationManager::CancelNotification(id);
    // The first cancel removed the id from the set, so the repeat finds nothing and logs nothing:
    // one line for two calls.
    NotificationManager::CancelNotification(id);
    ASSERT_EQ(console.InfoLines().size(), 1u);
    EXPECT_EQ(console.InfoLines()[0].substr(0, console.InfoLines()[0].find('\n')),
              "OSTREL/NOTI: Cancelled notification with unique id: " + std::to_string(id));
    EXPECT_EQ(recording.NotificationSet.Count(), 0);
}

// The resume listener clears what the system shows and the stored pictures, numbered from 0 up to the
// first gap; switched off, it leaves both alone.
TEST_F(NotificationManagerTest, AResumeClearsDisplayedNotificationsAndStoredPictures) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        NotificationManager::ResetForTests();
        // The pause hub is reset along with the facade, so that the first pass's listener is not
        // carried into the second.
        Core::BaseMonoManager::ResetForTests();
        RecordingNotifications& recording = InstallRecording();
        recording.Enabled = enabled;
        // Number 2 is left out on purpose: the walk removes 0 and 1, stops at 2 and never reaches
        // 3.
        for (const char* name : {"n_img_0.png", "n_img_1.png", "n_img_3.png"})
            std::ofstream(_folder / name) << "png";
        NotificationManager::Init();
        Pause(true);
        // Going to the background alone must clear nothing.
        EXPECT_EQ(recording.calls, std::vector<std::string>{"Init"});
        Pause(false);
        if (enabled) {
            EXPECT_EQ(recording.calls, (std::vector<std::string>{"Init", "CancelDisplayed"}));
        } else {
            EXPECT_EQ(recording.calls, std::vector<std::string>{"Init"});
        }
        // Switched on, the file is gone; switched off, it is still there, hence the negation.
        EXPECT_EQ(fs::exists(_folder / "n_img_0.png"), !enabled);
        EXPECT_EQ(fs::exists(_folder / "n_img_1.png"), !enabled);
        EXPECT_TRUE(fs::exists(_folder / "n_img_3.png"));
        fs::remove(_folder / "n_img_3.png");
    }
    // A second Init adds no second listener.
    NotificationManager::ResetForTests();
    RecordingNotifications& recording = InstallRecording();
    NotificationManager::Init();
    NotificationManager::Init();
    // No pause comes before this one: the resume notice by itself starts the clean-up.
    Pause(false);
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"Init", "CancelDisplayed"}));
}

TEST_F(NotificationManagerTest, ThePlaceholderIsLocatedAndHandsOutIdsItNeverCancels) {
    // No double is installed here, so Init has to locate an instance itself.
    NotificationManager::Init();
    auto* placeholder =
        dynamic_cast<Internal::NotificationManagerPlaceholder*>(&NotificationManager::Instance());
    // An assertion that ends the test, since the pointer is dereferenced right after.
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->Enabled);
    EXPECT_EQ(placeholder->GetPermissionStatus(), NotificationStatus::Accepted);
    // With an empty text the joined string is just "abc", so the id is that of "abc" in the hash
    // table above.
    const int id = NotificationManager::CreateRepeatingNotification("abc", "", 7, -10, "call_for_game");
    EXPECT_EQ(id, 1099313834);
    Console::Capture console;
    NotificationManager::CancelNotification(id);
    Pause(true);
    Pause(false);
    EXPECT_TRUE(console.Entries().empty());
    // The placeholder overrides Cancel with an empty body, so the base's removal never runs and
    // the id stays known.
    EXPECT_TRUE(placeholder->NotificationSet.Contains(id));
    // The second line ends in a blank after the colon because the text is empty.
    EXPECT_EQ(NotificationLines(), (std::vector<std::string>{"OSTREL/NOTI: Permission status: Accepted",
                                                             "OSTREL/NOTI: Repeating notification is set "
                                                             "(p7): "}));
    EXPECT_TRUE(_console.ErrorLines().empty());
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools
