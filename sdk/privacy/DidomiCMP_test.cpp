#include "sdk/privacy/DidomiCMP.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/host/ScenePath.h"
#include "engine/input/InputEvent.h"
#include "engine/testing/TestFolder.h"
#include "engine/ui/Theme.h"
#include "engine/ui/events/EventSystem.h"
#include "runtime/Enum.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/MainThreadDispatcher.h"
#include "sdk/core/OstrelData.h"
#include "sdk/core/ResourceData.h"
#include "sdk/core/UIElements.h"
#include "sdk/privacy/GdprManager.h"
#include "sdk/privacy/TCFManager.h"
#include "sdks/consent/ConsentPlatform.h"
#include "sdks/consent/TestControl.h"

namespace Zorv::Ostrel::Privacy::Internal {
namespace {

namespace fs = std::filesystem;
using Engine::PlayerPrefs;
using Engine::RoutineHandle;
using GameData::Analytics;
using Sdks::Consent::ConsentPlatform;
using Sdks::Consent::Region;
using Sdks::Consent::TestControl;
using Tools::Misc::Internal::MainThreadDispatcher;
using Vendor = TCFVendorConsentStatus;

constexpr float kFrame = 1.0f / 64.0f;

std::string FlagsText(Vendor ad, Vendor analytics) {
    return System::Enum::ToString(ad) + "," + System::Enum::ToString(analytics);
}

// The adapter on the real consent platform: its events come from the platform's thread, so each step
// waits for the platform's events to be delivered, then runs one frame for the dispatcher's drain.
class DidomiCMPTest : public ::testing::Test {
public:
    void SetUp() override {
        _folder = Engine::Testing::FreshTestFolder("didomicmp_test");
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::SetDataFolder(_folder.string());
        PlayerPrefs::Open(_folder.string());
        Engine::ResourcePath::SetAssetsFolder("assets");
        Engine::Resources::UnloadAll();
        Theme::SetCurrentForTests(nullptr);
        TestControl::Reset();
        Engine::SceneManager::RegisterScene("First", [] {});
        _host.Boot();
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        MainThreadDispatcher::Init();
        Core::Log::ResetForTests();
        Core::Log::SetLogRate(Core::LogLevel::Info);
        Analytics::StartRecordingForTests();
        TCFManager::ResetForTests();
        TCFManager::AddConsentChangeListener(_recorder);
        ConfigureRegion(Region::Gdpr);
        _console.Clear();
    }
    void TearDown() override {
        TCFManager::ResetForTests();
        TestControl::Reset();
        GameData::RemoteConfigManager::ResetForTests();
        _host.Shutdown();
        MainThreadDispatcher::ResetForTests();
        Core::BaseMonoManager::ResetForTests();
        Core::Internal::CoroutineManager::ResetForTests();
        Core::Internal::UIElements::ResetForTests();
        Core::ResourceData::ResetForTests();
        Core::OstrelData::ResetForTests();
        Engine::Input::Reset();
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Screen::Reset();
        Theme::SetCurrentForTests(nullptr);
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Analytics::ResetForTests();
        Core::Log::ResetForTests();
        PlayerPrefs::Close();
        Engine::Application::SetDataFolder({});
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    static void ConfigureRegion(Region region) {
        Sdks::Consent::Settings settings;
        settings.region = region;
        settings.regionProvider = [] { return std::optional<std::string>("DE"); };
        ConsentPlatform::Shared().Configure(std::move(settings));
    }
    // A new run of the app on the same data folder.
    void NewRun(Region region = Region::Gdpr) {
        TCFManager::ResetForTests();
        TestControl::Reset();
        ConfigureRegion(region);
        TCFManager::AddConsentChangeListener(_recorder);
        Analytics::StartRecordingForTests();
        _heard.clear();
        _console.Clear();
    }
    // The platform's events delivered, then one frame, whose drain runs them.
    void Deliver() {
        TestControl::WaitForEvents();
        _clock.Step(kFrame);
    }
    // Frames (each after the platform's events were delivered) until `done`, for at most 10 s.
    void RunUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < 640 && !done(); ++frame) Deliver();
        ASSERT_TRUE(done());
    }
    void RunUntilAnswered() {
        RunUntil([] {
            return TCFManager::Status() != TCFStatus::None && TCFManager::Status() != TCFStatus::Loading;
        });
    }
    // A tap at the centre of the object the path names, as the platform's own tests press its buttons.
    void Tap(const std::string& path) {
        const std::optional<Engine::Vector2> at = Engine::ScenePath::ScreenCentre(path);
        ASSERT_TRUE(at.has_value()) << path;
        Engine::Input::QueueEvent(Engine::InputEvent::TouchDown(0, *at));
        _clock.Step(kFrame);
        Engine::Input::QueueEvent(Engine::InputEvent::TouchUp(0, *at));
        _clock.Step(kFrame);
        Deliver();
    }
    // A first flow on a fresh install, answered in full.
    void CompleteFirstFlow() {
        const RoutineHandle flow = TCFManager::AskConsentAsync(false);
        RunUntil([] { return TestControl::NoticeOpen(); });
        TestControl::AnswerAll();
        RunUntil([&] { return flow.IsDone(); });
        Deliver();
    }

    std::vector<std::string> PrivacyLines() const {
        std::vector<std::string> lines;
        const std::string prefix = "OSTREL/PRV: ";
        for (const auto& entry : _console.Entries()) {
            if (entry.text.rfind(prefix, 0) != 0) continue;
            const std::string message = entry.text.substr(prefix.size());
            lines.push_back(message.substr(0, message.find('\n')));
        }
        return lines;
    }
    static int Count(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // Each "tcf_status" as status, value and type, then reason where sent.
    static std::vector<std::string> StatusEvents() {
        std::vector<std::string> events;
        for (const auto& event : Analytics::RecordedEvents()) {
            if (event.name != "tcf_status") continue;
            std::string text;
            for (const auto& parameter : event.parameters) {
                if (parameter.Key() == "dur") continue;
                if (!text.empty()) text += " ";
                text += parameter.Key() + "=" + parameter.ValueJson();
            }
            events.push_back(text);
        }
        return events;
    }

    fs::path _folder;
    Engine::ManualClock _clock{kFrame};
    Engine::HeadlessHost _host{_clock};
    Engine::Console::Capture _console;
    // What the consent listeners heard, with whether the dialog counted as shown at that moment.
    std::vector<std::string> _heard;
    TCFManager::ConsentListener _recorder{[this](Vendor ad, Vendor analytics) {
        _heard.push_back(FlagsText(ad, analytics) + (TCFManager::HasBeenShownBefore() ? " shown" : " new"));
    }};
};

// By default the desktop build uses the platform: the key is set and the remote choice is "didomi".
TEST_F(DidomiCMPTest, TheConfiguredBuildLoadsThePlatform) {
    TCFManager::LoadCMP();
    ASSERT_TRUE(TCFManager::IsLoaded());
    EXPECT_EQ(TCFManager::CMP()->Name(), "didomi");
    EXPECT_EQ(PrivacyLines(), std::vector<std::string>{"Using Didomi as CMP"});
    RunUntilAnswered();
    EXPECT_EQ(TCFManager::Status(), TCFStatus::Loaded);
}

// The platform's ready answer, by where consent applies and what this install answered before.
TEST_F(DidomiCMPTest, TheReadyAnswerFollowsWhetherConsentIsRequiredAndToBeCollected) {
    const struct {
        const char* label;
        Region region;
        bool answeredBefore;
        bool failInitialize;
        TCFStatus status;
    } cases[] = {
        {"required, never answered", Region::Gdpr, false, false, TCFStatus::Loaded},
        {"required, answered", Region::Gdpr, true, false, TCFStatus::Completed},
        {"not required", Region::None, false, false, TCFStatus::NotNeeded},
        {"not required, answered where it was", Region::None, true, false, TCFStatus::NotNeeded},
        {"the platform fails", Region::Gdpr, false, true, TCFStatus::FailedToLoad},
    };
    for (const auto& c : cases) {
        NewRun();
        TestControl::ForgetAnswer();
        PlayerPrefs::DeleteAll();
        if (c.answeredBefore) {
            CompleteFirstFlow();
            NewRun();
        }
        NewRun(c.region);
        if (c.failInitialize)
            TestControl::FailNextInitialize("vendor list unreadable: consent/vendor_list.json");
        TCFManager::LoadCMP();
        RunUntilAnswered();
        EXPECT_EQ(TCFManager::Status(), c.status) << c.label;
        const std::string name = System::Enum::ToString(c.status);
        const std::vector<std::string> lines = PrivacyLines();
        if (c.failInitialize) {
            // The platform's own message stays out of the system's reports.
            EXPECT_EQ(lines, (std::vector<std::string>{"Using Didomi as CMP", "TCF status: FailedToLoad",
                                                       "TCF error on load: unknown"}))
                << c.label;
            EXPECT_EQ(StatusEvents(), std::vector<std::string>{"status=-1 value=0 type=\"didomi\""})
                << c.label;
        } else {
            std::vector<std::string> expected{"Using Didomi as CMP", "TCF status: " + name};
            // Consent to collect: the platform presents its notice by itself, flow or not.
            if (c.status == TCFStatus::Loaded) expected.push_back("TCF shown");
            EXPECT_EQ(lines, expected) << c.label;
            EXPECT_TRUE(StatusEvents().empty()) << c.label;
        }
        // Whatever the answer, the first flow goes on without waiting.
        EXPECT_TRUE(TCFManager::AskConsentAsync(false).IsDone() == (c.status != TCFStatus::Loaded))
            << c.label;
    }
}

// The platform presents its notice; its shown and hidden are the dialog's, and the answer reaches the
// vendor listeners after the close counted, so the analytics adapter takes it.
TEST_F(DidomiCMPTest, TheNoticeShownAndHiddenAreTheDialogsShowAndClose) {
    const RoutineHandle flow = TCFManager::AskConsentAsync(false);
    RunUntil([] { return TestControl::NoticeOpen(); });
    Deliver();
    EXPECT_EQ(TCFManager::Status(), TCFStatus::Showing);
    TestControl::AnswerAll();
    RunUntil([&] { return flow.IsDone(); });
    Deliver();

    EXPECT_EQ(TCFManager::Status(), TCFStatus::Completed);
    EXPECT_EQ(TCFManager::GetShowCount(), 1);
    EXPECT_EQ(GdprManager::GetStatus(), ConsentStatus::TCFHandled);
    EXPECT_EQ(StatusEvents(), (std::vector<std::string>{"status=3 value=0 type=\"didomi\" reason=\"auto\"",
                                                        "status=4 value=0 type=\"didomi\""}));
    const std::vector<std::string> lines = PrivacyLines();
    for (const char* line : {"Using Didomi as CMP", "TCF status: Loaded", "TCF will be shown", "TCF shown",
                             "TCF completed", "TCF closed"}) {
        EXPECT_EQ(Count(lines, line), 1) << line;
    }
    EXPECT_EQ(_heard, std::vector<std::string>{"Accepted,Accepted shown"});

    // The next run finds the answer: nothing is shown, nothing counted.
    NewRun();
    EXPECT_TRUE(TCFManager::AskConsentAsync(false).IsDone() == false);
    RunUntilAnswered();
    Deliver();
    EXPECT_EQ(TCFManager::Status(), TCFStatus::Completed);
    EXPECT_EQ(Count(PrivacyLines(), "TCF not loaded: Completed"), 1);
    EXPECT_EQ(Count(PrivacyLines(), "TCF will be shown"), 0);
    EXPECT_EQ(TCFManager::GetShowCount(), 1);
}

// Preferences opened from the notice belong to the notice: only the notice's close counts.
TEST_F(DidomiCMPTest, PreferencesFromTheNoticeAreNotASecondDialog) {
    const RoutineHandle flow = TCFManager::AskConsentAsync(false);
    RunUntil([] { return TestControl::NoticeOpen(); });
    Tap("CmpNotice/LearnMore");
    RunUntil([] { return TestControl::PreferencesOpen(); });
    Deliver();
    TestControl::AnswerNone();
    RunUntil([&] { return flow.IsDone(); });
    Deliver();
    EXPECT_EQ(TCFManager::GetShowCount(), 1);
    const std::vector<std::string> lines = PrivacyLines();
    EXPECT_EQ(Count(lines, "TCF shown"), 1);
    EXPECT_EQ(Count(lines, "TCF closed"), 1);
    EXPECT_EQ(_heard, std::vector<std::string>{"Denied,Denied shown"});
}

// The revisit opens the preferences alone; their shown and hidden are the dialog's, the close counts
// and stores no consent status.
TEST_F(DidomiCMPTest, TheRevisitOpensThePreferences) {
    CompleteFirstFlow();
    GdprManager::SetStatus(ConsentStatus::Consented);
    _console.Clear();
    _heard.clear();
    Analytics::StartRecordingForTests();

    const RoutineHandle revisit = TCFManager::AskConsentAsync(true);
    EXPECT_EQ(TCFManager::Status(), TCFStatus::Showing);
    RunUntil([] { return TestControl::PreferencesOpen(); });
    Deliver();
    EXPECT_EQ(Count(PrivacyLines(), "TCF shown"), 1);
    TestControl::Answer({1}, {DidomiCMP::GOOGLE_ANALYTICS_VENDOR});
    RunUntil([&] { return revisit.IsDone(); });
    Deliver();

    EXPECT_EQ(TCFManager::GetShowCount(), 2);
    EXPECT_EQ(GdprManager::GetStatus(), ConsentStatus::Consented);
    EXPECT_EQ(StatusEvents(), (std::vector<std::string>{"status=3 value=1 type=\"didomi\" reason=\"forced\"",
                                                        "status=4 value=1 type=\"didomi\""}));
    EXPECT_EQ(_heard, std::vector<std::string>{"Denied,Accepted shown"});
}

// The platform presents its notice as soon as it is ready; answered before the flow's TCF step, the
// answer is recorded all the same and the step ends at once.
TEST_F(DidomiCMPTest, ANoticeAnsweredBeforeTheFlowIsRecorded) {
    TCFManager::LoadCMP();
    RunUntil([] { return TestControl::NoticeOpen(); });
    TestControl::AnswerAll();
    Deliver();
    EXPECT_EQ(TCFManager::Status(), TCFStatus::Completed);
    EXPECT_EQ(TCFManager::GetShowCount(), 1);
    EXPECT_EQ(GdprManager::GetStatus(), ConsentStatus::TCFHandled);
    EXPECT_EQ(StatusEvents(), std::vector<std::string>{"status=4 value=0 type=\"didomi\""});

    _console.Clear();
    EXPECT_TRUE(TCFManager::AskConsentAsync(false).IsDone());
    EXPECT_EQ(PrivacyLines(), std::vector<std::string>{"TCF not loaded: Completed"});
}

// The notice id the build gives the platform decides whether a stored answer still holds.
TEST_F(DidomiCMPTest, TheBuildsNoticeIdIsTheOneTheAnswerIsKeptFor) {
    CompleteFirstFlow();
    NewRun();
    TCFManager::LoadCMP();
    RunUntilAnswered();
    EXPECT_EQ(TCFManager::Status(), TCFStatus::Completed);

    NewRun();
    const_cast<Core::OstrelData&>(Core::OstrelData::Instance()).DidomiNoticeId = "another-notice";
    TCFManager::LoadCMP();
    RunUntilAnswered();
    EXPECT_EQ(TCFManager::Status(), TCFStatus::Loaded);
}

// A platform slower than the first flow's 5 s: the flow goes on without it, its late ready still
// counts, and a revisit waits for it behind the loading blocker.
TEST_F(DidomiCMPTest, APlatformSlowerThanTheFirstWaitIsStillUsed) {
    TestControl::HoldReady(true);
    const RoutineHandle flow = TCFManager::AskConsentAsync(false);
    for (int frame = 0; frame < 6 * 64 && !flow.IsDone(); ++frame) Deliver();
    ASSERT_TRUE(flow.IsDone());
    EXPECT_EQ(TCFManager::Status(), TCFStatus::TimedOut);
    EXPECT_EQ(StatusEvents(), std::vector<std::string>{"status=-2 value=0 type=\"didomi\""});

    const RoutineHandle revisit = TCFManager::AskConsentAsync(true);
    Engine::Ref<Engine::GameObject> blocker = Core::Internal::UIElements::LoadingBlocker();
    ASSERT_TRUE(blocker);
    EXPECT_TRUE(blocker->IsActiveSelf());
    Deliver();
    _console.Clear();
    TestControl::HoldReady(false);
    RunUntil([] { return TestControl::PreferencesOpen(); });
    EXPECT_FALSE(blocker->IsActiveSelf());
    EXPECT_EQ(Count(PrivacyLines(), "TCF status: Loaded"), 1);
    EXPECT_EQ(Count(PrivacyLines(), "TCF will be shown"), 1);
    // The platform's own notice comes up too; the user answers what is on top.
    TestControl::AnswerAll();
    RunUntil([&] { return revisit.IsDone(); });
    Deliver();
    // Both layers close, and once forced the adapter counts the preferences' close too: the first
    // close ends the revisit's preferences (nothing stored), the second the notice (answered).
    EXPECT_EQ(TCFManager::GetShowCount(), 2);
    EXPECT_EQ(GdprManager::GetStatus(), ConsentStatus::TCFHandled);
    EXPECT_EQ(Count(PrivacyLines(), "TCF closed"), 2);
    EXPECT_EQ(TCFManager::Status(), TCFStatus::Completed);

    // After a time-out the ready answer replaces TimedOut, even with no flow running.
    NewRun();
    TestControl::ForgetAnswer();
    TestControl::HoldReady(true);
    const RoutineHandle second = TCFManager::AskConsentAsync(false);
    for (int frame = 0; frame < 6 * 64 && !second.IsDone(); ++frame) Deliver();
    ASSERT_EQ(TCFManager::Status(), TCFStatus::TimedOut);
    _console.Clear();
    TestControl::HoldReady(false);
    RunUntil([] { return TCFManager::Status() != TCFStatus::TimedOut; });
    EXPECT_EQ(TCFManager::Status(), TCFStatus::Loaded);
    std::vector<std::string> warnings;
    for (const std::string& line : _console.WarningLines()) {
        if (line.rfind("OSTREL/PRV: ", 0) == 0) warnings.push_back(line.substr(0, line.find('\n')));
    }
    EXPECT_EQ(warnings, std::vector<std::string>{"OSTREL/PRV: TCF loaded after timeout, status: Loaded"});
}

// What the platform raises reaches the system only through the main thread's next drain.
TEST_F(DidomiCMPTest, ThePlatformsEventsTakeEffectAtTheNextDrain) {
    TCFManager::LoadCMP();
    RunUntil([] {
        TestControl::WaitForEvents();
        return MainThreadDispatcher::PendingCount() > 0;
    });
    EXPECT_EQ(TCFManager::Status(), TCFStatus::None);
    _clock.Step(kFrame);
    EXPECT_EQ(TCFManager::Status(), TCFStatus::Loaded);

    const RoutineHandle flow = TCFManager::AskConsentAsync(false);
    RunUntil([] { return TestControl::NoticeOpen(); });
    Deliver();
    TestControl::AnswerAll();
    TestControl::WaitForEvents();
    EXPECT_EQ(TCFManager::Status(), TCFStatus::Showing);
    EXPECT_EQ(TCFManager::GetShowCount(), 0);
    EXPECT_TRUE(_heard.empty());
    _clock.Step(kFrame);
    EXPECT_EQ(TCFManager::Status(), TCFStatus::Completed);
    EXPECT_EQ(TCFManager::GetShowCount(), 1);
    EXPECT_EQ(_heard.size(), 1u);
}

// Once the adapter is gone, neither its listener nor work it had queued reaches the system.
TEST_F(DidomiCMPTest, TheListenerLeavesWithTheAdapter) {
    // Queued, then the adapter goes before the drain.
    TCFManager::LoadCMP();
    RunUntil([] {
        TestControl::WaitForEvents();
        return MainThreadDispatcher::PendingCount() > 0;
    });
    TCFManager::ResetForTests();
    _clock.Step(kFrame);
    EXPECT_EQ(TCFManager::Status(), TCFStatus::None);
    EXPECT_EQ(Count(PrivacyLines(), "TCF status: Loaded"), 0);

    // Gone before the platform answers: nothing is even queued.
    NewRun();
    TCFManager::LoadCMP();
    TCFManager::ResetForTests();
    for (int frame = 0; frame < 64; ++frame) {
        TestControl::WaitForEvents();
        EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
        _clock.Step(kFrame);
    }
    EXPECT_TRUE(ConsentPlatform::Shared().IsReady());
    EXPECT_EQ(TCFManager::Status(), TCFStatus::None);
    EXPECT_TRUE(PrivacyLines() == std::vector<std::string>{"Using Didomi as CMP"});
}

// The build's API key and notice id appear in no line and no event, whatever happens.
TEST_F(DidomiCMPTest, TheKeyAndNoticeIdAreNeverLogged) {
    const std::string key = Core::OstrelData::Instance().DidomiApiKey;
    const std::string noticeId = Core::OstrelData::Instance().DidomiNoticeId;
    ASSERT_FALSE(key.empty());
    ASSERT_FALSE(noticeId.empty());
    CompleteFirstFlow();
    const RoutineHandle revisit = TCFManager::AskConsentAsync(true);
    RunUntil([] { return TestControl::PreferencesOpen(); });
    TestControl::AnswerNone();
    RunUntil([&] { return revisit.IsDone(); });
    NewRun();
    TestControl::FailNextInitialize();
    TCFManager::LoadCMP();
    RunUntilAnswered();

    for (const auto& entry : _console.Entries()) {
        EXPECT_EQ(entry.text.find(key), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find(noticeId), std::string::npos) << entry.text;
    }
    for (const auto& event : Analytics::RecordedEvents()) {
        for (const auto& parameter : event.parameters) {
            EXPECT_EQ(parameter.ValueJson().find(key), std::string::npos) << event.name;
        }
    }
}

// The two flags from the platform's enabled vendors, matched exactly.
TEST_F(DidomiCMPTest, TheVendorFlagsComeFromTheEnabledVendorSet) {
    using Set = std::optional<std::set<std::string>>;
    const struct {
        Set vendors;
        const char* flags;
    } cases[] = {
        {std::nullopt, "Denied,Denied"},
        {std::set<std::string>{}, "Denied,Denied"},
        {std::set<std::string>{"google"}, "Accepted,Denied"},
        {std::set<std::string>{"c:googleana-4TXnJigR"}, "Denied,Accepted"},
        {std::set<std::string>{"google", "c:googleana-4TXnJigR", "other"}, "Accepted,Accepted"},
        {std::set<std::string>{"Google", "c:googleana", "c:googleana-4txnjigr", " google"}, "Denied,Denied"},
    };
    for (const auto& c : cases) {
        const auto [ad, analytics] = DidomiCMP::VendorConsent(c.vendors);
        EXPECT_EQ(FlagsText(ad, analytics), c.flags);
    }

    // And from the platform's answer, through the consent listeners.
    const RoutineHandle flow = TCFManager::AskConsentAsync(false);
    RunUntil([] { return TestControl::NoticeOpen(); });
    TestControl::Answer({1, 3}, {DidomiCMP::GOOGLE_AD_VENDOR});
    RunUntil([&] { return flow.IsDone(); });
    Deliver();
    EXPECT_EQ(_heard, std::vector<std::string>{"Accepted,Denied shown"});
}

}  // namespace
}  // namespace Zorv::Ostrel::Privacy::Internal
