/*
 * Checks the play reminder from the engine's pause signal down to the SDK's bookkeeping and log
 * lines. The fixture runs a headless host on a clock stepped by hand, and its scene callback
 * creates the reminder, so _reminder stays empty until the host boots. Tests then send a pause or
 * resume, run one frame and compare the reminder's id, the SDK's NotificationSet and the captured
 * lines. The SDK's state is global, so SetUp and TearDown both reset it.
 */
#include "game/reminder/NotificationManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/Theme.h"
#include "game/GameScene.h"
#include "game/popups/Toast.h"
#include "sdk/ads/BottomArea.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/ReflectionHelper.h"
#include "sdk/core/SessionTracker.h"
#include "sdk/data/Localization.h"
#include "sdk/device/NotificationManager.h"

namespace {

namespace fs = std::filesystem;
using Engine::Console;
using Engine::Ref;
using Zorv::Ostrel::GameData::Language;
using Notifications = Zorv::Ostrel::Tools::NotificationManager;

const fs::path kShippedAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

// The English texts the reminder shows.
constexpr const char* kTitle = "Your daily board is waiting";
constexpr const char* kText = "Your friends are waiting for you. Come back for a round!";

// A platform that schedules nothing but keeps the base's bookkeeping and its Cancel with its line.
class KeptCancelNotifications : public Zorv::Ostrel::Tools::Internal::BaseNotificationManager {
public:
    void Init() override {}
    void CancelDisplayed() override {}
    void SendRepeatingNotificationInternal(const std::string&, const std::string&, int, int, int,
                                           const std::string&, int uniqueId,
                                           const Engine::Texture2D*) override {
        // Keeps each send in order, repeats included, while NotificationSet holds an id once.
        // Comparing the two shows whether a reminder was replaced or added.
        sent.push_back(uniqueId);
    }
    Zorv::Ostrel::Tools::NotificationStatus GetPermissionStatus() override {
        return Zorv::Ostrel::Tools::NotificationStatus::Accepted;
    }
    std::vector<int> sent;
};

// The reminder on a "GlobalContainer" object of a headless scene, with the SDK's notifications
// initialized as the late start-up stage does and the English tables current.
class ReminderNotificationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep the folders of tests running side by side apart.
        _folder =
            fs::temp_directory_path() / ("reminder_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        Engine::Application::SetDataFolder(_folder.string());
        Engine::PlayerPrefs::Open(_folder.string());
        Engine::ResourcePath::SetAssetsFolder(kShippedAssets);
        ResetSdk();
        // Comes after ResetSdk, which resets the log too. The tests read info lines, so that level
        // has to be on.
        Zorv::Ostrel::Core::Log::SetLogRate(Zorv::Ostrel::Core::LogLevel::Info);
        Localization::SetLanguage(Language::English);
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::SceneManager::RegisterScene("Game", [this] {
            _reminder = Engine::GameObject::Create("GlobalContainer")->AddComponent<NotificationManager>();
        });
    }
    void TearDown() override {
        // A test may have shut the host down itself, which leaves the pointer empty. Otherwise the
        // host stops first, while the world and the SDK it runs on are still there, and the
        // preferences close before their folder is deleted.
        if (_host) _host->Shutdown();
        _host.reset();
        Engine::World::Reset();
        Engine::Time::Reset();
        ResetSdk();
        Localization::ResetForTests();
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::PlayerPrefs::Close();
        Engine::Application::SetDataFolder({});
        fs::remove_all(_folder);
    }
    static void ResetSdk() {
        Notifications::ResetForTests();
        Zorv::Ostrel::Core::BaseMonoManager::ResetForTests();
        Zorv::Ostrel::Core::SessionTracker::ResetForTests();
        Zorv::Ostrel::Core::Internal::ReflectionHelper::ResetForTests();
        Zorv::Ostrel::Core::Log::ResetForTests();
    }

    // Boots the scene and runs its first frame, in which the reminder hears the engine's start-up resume.
    void Boot() {
        _host = std::make_unique<Engine::HeadlessHost>(_clock);
        _host->Boot();
        // Init runs before the first frame, so the start-up resume in that frame already meets an
        // initialized SDK.
        Notifications::Init();
        _clock.Step(1.0f / 64.0f);
    }
    void Pause(bool paused) {
        _host->SimulatePause(paused);
        _clock.Step(1.0f / 64.0f);
    }
    KeptCancelNotifications& InstallKeptCancel() {
        auto platform = std::make_unique<KeptCancelNotifications>();
        // The reference is taken before the move, which empties the pointer. The SDK owns the
        // platform from then on, so the reference lasts only as long as it stays installed.
        // Callers install it before Boot so that Init runs on it.
        KeptCancelNotifications& installed = *platform;
        Notifications::SetInstanceForTests(std::move(platform));
        return installed;
    }
    // The SDK's "NOTI" lines since `console` began, without their time stamps.
    static std::vector<std::string> NotificationLines(const Console::Capture& console) {
        std::vector<std::string> lines;
        for (const std::string& line : console.InfoLines()) {
            // A match of rfind at position 0 means the line starts with the prefix. The text is
            // cut at the first line break, and a line without one is kept whole, since substr
            // takes npos as the end.
            if (line.rfind("OSTREL/NOTI: ", 0) == 0) lines.push_back(line.substr(0, line.find('\n')));
        }
        return lines;
    }

    Engine::ManualClock _clock{1.0f / 64.0f};
    // Declared after _clock, which it uses, so that it is destroyed first.
    std::unique_ptr<Engine::HeadlessHost> _host;
    Ref<NotificationManager> _reminder;
    fs::path _folder;
};

// The id is the hash of the English title followed by the text; the hash's own vectors pin it.
TEST_F(ReminderNotificationManagerTest, TheReminderIdIsTheHashOfItsTitleAndText) {
    EXPECT_EQ(Notifications::GetUniqueId("abc"), 1099313834);
    EXPECT_EQ(Notifications::GetUniqueId(""), 371857150);
    // The texts are checked before the id because the id depends on them: a changed wording gives
    // another id, and this assertion then names the cause.
    ASSERT_EQ(Localization::GetText(NotificationManager::TITLE_KEY), kTitle);
    ASSERT_EQ(Localization::GetText(NotificationManager::TEXT_KEY), kText);
    EXPECT_EQ(Notifications::GetUniqueId(std::string(kTitle) + kText), 1534304284);
}

TEST_F(ReminderNotificationManagerTest, APauseSchedulesTheWeeklyReminderWithItsLine) {
    Boot();
    ASSERT_TRUE(_reminder);
    EXPECT_EQ(_reminder->NotificationID(), 0);
    Console::Capture console;
    Pause(true);
    EXPECT_EQ(
        NotificationLines(console),
        std::vector<std::string>{std::string("OSTREL/NOTI: Repeating notification is set (p7): ") + kText});
    EXPECT_EQ(_reminder->NotificationID(), 1534304284);
    EXPECT_TRUE(Notifications::Instance().NotificationSet.Contains(1534304284));
    EXPECT_TRUE(console.ErrorLines().empty());
}

TEST_F(ReminderNotificationManagerTest, AResumeOnThePlaceholderLogsNothing) {
    Boot();
    ASSERT_TRUE(_reminder);
    Pause(true);
    Console::Capture console;
    Pause(false);
    // Looks at the whole console, not just the SDK's lines. The message calls front() only when
    // the check fails, so an empty list is never read.
    EXPECT_TRUE(console.Entries().empty()) << console.Entries().front().text;
    // The id stays for the next pause to replace.
    EXPECT_EQ(_reminder->NotificationID(), 1534304284);
}

// On a platform that keeps the base's Cancel, the resume cancels the reminder with the base's line; the
// engine's start-up resume, before any pause, cancels id 0 and writes nothing.
TEST_F(ReminderNotificationManagerTest, AResumeCancelsTheReminderThroughTheBaseBody) {
    KeptCancelNotifications& platform = InstallKeptCancel();
    Console::Capture console;
    Boot();
    // The permission line comes from Init. Nothing follows it, which shows that the start-up
    // resume with id 0 wrote no cancel line.
    EXPECT_EQ(NotificationLines(console),
              std::vector<std::string>{"OSTREL/NOTI: Permission status: Accepted"});
    Pause(true);
    Console::Capture resume;
    Pause(false);
    EXPECT_EQ(NotificationLines(resume),
              std::vector<std::string>{"OSTREL/NOTI: Cancelled notification with unique id: 1534304284"});
    EXPECT_EQ(platform.NotificationSet.Count(), 0);
    EXPECT_EQ(platform.sent, std::vector<int>{1534304284});
}

TEST_F(ReminderNotificationManagerTest, PausingTwiceReplacesTheReminderUnderOneId) {
    KeptCancelNotifications& platform = InstallKeptCancel();
    Boot();
    ASSERT_TRUE(_reminder);
    Pause(true);
    const int first = _reminder->NotificationID();
    Console::Capture console;
    // No resume comes between the pauses. The same title and text give the same id, so the SDK
    // cancels the first reminder and then sets the new one, in that order: two sends, but one
    // entry in the set.
    Pause(true);
    EXPECT_EQ(_reminder->NotificationID(), first);
    EXPECT_EQ(platform.sent, (std::vector<int>{first, first}));
    EXPECT_EQ(platform.NotificationSet.Count(), 1);
    EXPECT_EQ(NotificationLines(console),
              (std::vector<std::string>{
                  "OSTREL/NOTI: Cancelled notification with unique id: " + std::to_string(first),
                  std::string("OSTREL/NOTI: Repeating notification is set (p7): ") + kText}));
}

// Before the SDK's start-up ran, scheduling is refused: the reminder keeps 0 and a resume changes nothing.
TEST_F(ReminderNotificationManagerTest, BeforeTheSdkIsInitializedNothingIsScheduled) {
    // Repeats the steps of Boot without Notifications::Init, which is the condition under test.
    _host = std::make_unique<Engine::HeadlessHost>(_clock);
    _host->Boot();
    _clock.Step(1.0f / 64.0f);
    Console::Capture console;
    Pause(true);
    EXPECT_EQ(_reminder->NotificationID(), 0);
    Pause(false);
    EXPECT_TRUE(NotificationLines(console).empty());
    EXPECT_EQ(Notifications::Instance().NotificationSet.Count(), 0);
}

// The game scene puts the reminder on its "GlobalContainer", so a background on the real scene schedules it.
TEST_F(ReminderNotificationManagerTest, TheGameScenesGlobalContainerCarriesTheReminder) {
    Theme::SetCurrentForTests(nullptr);
    Toast::ResetForTests();
    Zorv::Ostrel::Monetization::BottomArea::ResetForTests();
    // The game's scene in place of the fixture's.
    Engine::World::Reset();
    GameScene::Register();
    Boot();
    Ref<NotificationManager> reminder;
    int reminders = 0;
    for (const Ref<Engine::GameObject>& object : Engine::World::AllGameObjects()) {
        // The count covers the whole scene, but only the one on GlobalContainer is kept. A single
        // reminder on another object would pass the count and then fail the assertion on the
        // reference.
        if (Ref<NotificationManager> found = object->GetComponent<NotificationManager>()) {
            ++reminders;
            if (object->Name() == "GlobalContainer") reminder = found;
        }
    }
    EXPECT_EQ(reminders, 1);
    ASSERT_TRUE(reminder);
    Console::Capture console;
    Pause(true);
    EXPECT_EQ(
        NotificationLines(console),
        std::vector<std::string>{std::string("OSTREL/NOTI: Repeating notification is set (p7): ") + kText});
    EXPECT_EQ(reminder->NotificationID(), 1534304284);
    // The host goes down before the scene's shared parts are reset, so they are not cleared under
    // a running scene. TearDown then finds the pointer empty and skips its own shutdown.
    _host->Shutdown();
    _host.reset();
    Toast::ResetForTests();
    Zorv::Ostrel::Monetization::BottomArea::ResetForTests();
    Theme::SetCurrentForTests(nullptr);
}

}  // namespace
