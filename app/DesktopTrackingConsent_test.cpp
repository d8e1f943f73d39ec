/*
 * Checks the desktop tracking adapter through NativeConsentManager and PrivacyManager, from the
 * open prompt to the stored advertising id and the end of the first consent flow. The fixture
 * installs the adapter in the manager's slot and boots a headless host on a manual clock, so a
 * test decides how many frames pass between an action and its result. Answers come from pressing
 * the prompt's real buttons or from TestControl. Much of the state is static, so it is reset both
 * before and after a test.
 */
#include "app/DesktopTrackingConsent.h"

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
#include "engine/host/ScenePath.h"
#include "engine/testing/TestFolder.h"
#include "engine/ui/Theme.h"
#include "engine/ui/widgets/UiButton.h"
#include "runtime/Guid.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/AppPauseTracker.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Initializer.h"
#include "sdk/core/Log.h"
#include "sdk/core/MainThreadDispatcher.h"
#include "sdk/core/OstrelData.h"
#include "sdk/core/ResourceData.h"
#include "sdk/core/UIElements.h"
#include "sdk/privacy/BaseCMP.h"
#include "sdk/privacy/GdprManager.h"
#include "sdk/privacy/NativeConsentManager.h"
#include "sdk/privacy/PrivacyManager.h"
#include "sdk/privacy/TCFManager.h"
#include "sdks/consent/TrackingAuthorization.h"

namespace App {
namespace {

using Sdks::Consent::TrackingAuthorization;
using Sdks::Consent::TrackingStatus;
using Zorv::Ostrel::Privacy::AuthorizationStatus;
using Zorv::Ostrel::Privacy::PrivacyManager;
using Zorv::Ostrel::Privacy::TCFManager;
using Zorv::Ostrel::Privacy::TCFStatus;
using Zorv::Ostrel::Privacy::Internal::NativeConsentManager;

// A power of two is exact in binary, so adding up frames brings no rounding error, and 64 frames
// make one second.
constexpr float kFrame = 1.0f / 64.0f;

// The consent platform of the flow tests: it counts loads and shows, and is ready (its notice to be shown)
// in the frame after it is loaded.
class ReadyCMP final : public Zorv::Ostrel::Privacy::Internal::BaseCMP {
public:
    std::string Name() const override { return "scripted"; }
    void Load() override { ++loads; }
    void Show() override { ++shows; }
    void ForceShow() override {}
    // Load does no more than count, so the test chooses the frame in which loading completes by
    // calling this.
    void AnswerLoad() { onLoadCompleted.Invoke(TCFStatus::Loaded); }

    int loads = 0;
    int shows = 0;
};

// Keeps the statuses in the order heard, so a repeated call shows up as an extra entry. The
// listener points at this object, which must therefore still exist when a status is delivered.
struct StatusRecorder {
    std::vector<AuthorizationStatus> heard;
    void Hear(AuthorizationStatus status) { heard.push_back(status); }
    NativeConsentManager::StatusListener Listener() {
        return NativeConsentManager::StatusListener(this, &StatusRecorder::Hear);
    }
};

// The adapter in NativeConsentManager's slot over the stand-in, on a fresh data folder and the manual clock.
class DesktopTrackingConsentTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = Engine::Testing::FreshTestFolder("desktop_tracking_consent_test");
        // These services are static and keep what an earlier test left, so they are put back
        // before the host boots.
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::Reset();
        Engine::Application::SetDataFolder(_folder.string());
        Engine::PlayerPrefs::Open(_folder.string());
        Engine::ResourcePath::SetAssetsFolder(std::filesystem::path(__FILE__).parent_path().parent_path() /
                                              "assets");
        Engine::Resources::UnloadAll();
        Theme::SetCurrentForTests(nullptr);
        Zorv::Ostrel::Core::Log::ResetForTests();
        Zorv::Ostrel::Core::Log::SetLogRate(Zorv::Ostrel::Core::LogLevel::Info);
        TrackingAuthorization::TestControl::Reset();
        NativeConsentManager::ResetForTests();
        // The adapter goes in after the reset, which would otherwise drop it from the slot again.
        NativeConsentManager::SetInstanceForTests(std::make_unique<DesktopTrackingConsent>());
        // The scene builds nothing, so no loader starts a consent flow of its own beside the test.
        Engine::SceneManager::RegisterScene("Empty", [] {});
        _host.Boot();
        Zorv::Ostrel::Tools::Misc::Internal::MainThreadDispatcher::Init();
        // Drops what was logged during startup, so that AdsLines sees the lines of the test
        // itself.
        _console.Clear();
    }
    void TearDown() override {
        PrivacyManager::ResetForTests();
        TCFManager::ResetForTests();
        Zorv::Ostrel::Privacy::GdprManager::ResetForTests();
        Zorv::Ostrel::Core::Internal::Initializer::ResetForTests();
        Zorv::Ostrel::Core::AppPauseTracker::ResetForTests();
        NativeConsentManager::ResetForTests();
        TrackingAuthorization::TestControl::Reset();
        _host.Shutdown();
        Zorv::Ostrel::Tools::Misc::Internal::MainThreadDispatcher::ResetForTests();
        Zorv::Ostrel::Core::BaseMonoManager::ResetForTests();
        Zorv::Ostrel::Core::Internal::CoroutineManager::ResetForTests();
        Zorv::Ostrel::Core::Internal::UIElements::ResetForTests();
        Zorv::Ostrel::Core::ResourceData::ResetForTests();
        Zorv::Ostrel::Core::OstrelData::ResetForTests();
        Zorv::Ostrel::GameData::Analytics::ResetForTests();
        Engine::World::Reset();
        Engine::Time::Reset();
        Zorv::Ostrel::Core::Log::ResetForTests();
        Theme::SetCurrentForTests(nullptr);
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::PlayerPrefs::Close();
        Engine::Application::Reset();
        // With an error code passed in, a file system error while removing the folder is ignored
        // instead of thrown out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    // A first start on a fresh install: nothing stored, nothing of an earlier run remembered.
    void NewInstall() {
        PrivacyManager::ResetForTests();
        TCFManager::ResetForTests();
        Zorv::Ostrel::Privacy::GdprManager::ResetForTests();
        Zorv::Ostrel::Core::Internal::Initializer::ResetForTests();
        Zorv::Ostrel::Core::AppPauseTracker::SetPauseReasonForTests(Zorv::Ostrel::Core::PauseReason::None);
        TrackingAuthorization::TestControl::Reset();
        // Deleting the preferences would leave the files in this folder, so both stores are
        // emptied.
        std::filesystem::remove_all(_folder / "consent");
        Engine::PlayerPrefs::DeleteAll();
        NativeConsentManager::ResetForTests();
        NativeConsentManager::SetInstanceForTests(std::make_unique<DesktopTrackingConsent>());
    }
    void Frames(int count) {
        // The host is built on this clock, so stepping it by one frame's length runs one frame.
        for (int i = 0; i < count; ++i) _clock.Step(kFrame);
    }
    static void Press(const char* path) {
        Engine::Ref<Engine::GameObject> object = Engine::ScenePath::FindActive(path);
        // The assertion leaves this helper alone, which is why the helper returns void; the
        // calling test goes on after the failure. The button must be active, so pressing it with
        // the prompt closed fails here.
        ASSERT_TRUE(object) << path;
        object->GetComponent<Engine::UiButton>()->Press();
    }
    std::vector<std::string> AdsLines() const {
        std::vector<std::string> lines;
        const std::string prefix = "OSTREL/ADS: ";
        for (const auto& entry : _console.Entries()) {
            // Searching backwards from position 0 can match at the start of the text alone, so a
            // line that has the prefix further in is skipped.
            if (entry.text.rfind(prefix, 0) != 0) continue;
            const std::string message = entry.text.substr(prefix.size());
            // Cuts the message at its first line break, so "OSTREL/ADS: a\nb" yields "a". Without
            // a break, find returns npos and substr keeps the whole message.
            lines.push_back(message.substr(0, message.find('\n')));
        }
        return lines;
    }

    std::filesystem::path _folder;
    // Declared before the host, which refers to it, so that it is built first and destroyed last.
    Engine::ManualClock _clock{kFrame};
    Engine::HeadlessHost _host{_clock};
    Engine::Console::Capture _console;
};

TEST_F(DesktopTrackingConsentTest, AllowAuthorizesTellsTheListenersAndStoresTheId) {
    EXPECT_EQ(NativeConsentManager::GetAuthorizationStatus(), AuthorizationStatus::NotDetermined);
    EXPECT_TRUE(NativeConsentManager::Instance().PromptRequired());
    EXPECT_TRUE(NativeConsentManager::Instance().FlowCompleted()) << "no prompt open yet";

    // Init opens the prompt because the status is undecided. The listener added after it is not
    // called at once, as it would be with a decided status.
    NativeConsentManager::Init();
    StatusRecorder recorder;
    NativeConsentManager::AddAuthorizationStatusChangedListener(recorder.Listener());
    EXPECT_TRUE(TrackingAuthorization::PromptOpen());
    EXPECT_FALSE(NativeConsentManager::Instance().FlowCompleted());
    EXPECT_TRUE(NativeConsentManager::LoaderHoldRequired());
    // Waiting alone must change nothing: the listener stays silent and the loader stays held until
    // a button is pressed.
    Frames(10);
    EXPECT_TRUE(recorder.heard.empty());
    EXPECT_TRUE(NativeConsentManager::LoaderHoldRequired());

    Press("TrackingPrompt/Allow");
    // The press does not deliver the answer itself; it reaches the listeners in the next frame.
    Frames(1);
    EXPECT_EQ(recorder.heard, (std::vector{AuthorizationStatus::Authorized}));
    EXPECT_EQ(NativeConsentManager::GetAuthorizationStatus(), AuthorizationStatus::Authorized);
    EXPECT_FALSE(NativeConsentManager::Instance().PromptRequired());
    EXPECT_TRUE(NativeConsentManager::Instance().FlowCompleted());
    EXPECT_FALSE(NativeConsentManager::LoaderHoldRequired());

    // Init's listener asked for the id when it heard the answer; it comes a frame later.
    Frames(1);
    const std::string stored = PrivacyManager::GetIDFA();
    System::Guid parsed;
    // Parsing accepts upper and lower case alike, so the comparison with the rewritten form is
    // what pins the stored spelling.
    ASSERT_TRUE(System::Guid::TryParseExact(stored, "D", parsed)) << stored;
    EXPECT_EQ(parsed.ToString("D"), stored) << "lower case";
    EXPECT_NE(stored, TrackingAuthorization::ZERO_ID);
    EXPECT_EQ(AdsLines(), (std::vector<std::string>{
                              "Advertising ID fetch: advertisingId: \"<redacted>\" | trackingEnabled: True | "
                              "errorMsg: \"\"",
                          }));
    // Looks through the whole console and not just the ads lines, because the real id must not be
    // logged by other code either.
    for (const auto& entry : _console.Entries()) EXPECT_EQ(entry.text.find(stored), std::string::npos);
}

TEST_F(DesktopTrackingConsentTest, AskNotToTrackDenies) {
    NativeConsentManager::Init();
    StatusRecorder recorder;
    NativeConsentManager::AddAuthorizationStatusChangedListener(recorder.Listener());
    Press("TrackingPrompt/AskNotToTrack");
    // One frame brings the answer to Init's listener, and the second brings the id which that
    // listener then asks for.
    Frames(2);
    EXPECT_EQ(recorder.heard, (std::vector{AuthorizationStatus::Denied}));
    EXPECT_EQ(NativeConsentManager::GetAuthorizationStatus(), AuthorizationStatus::Denied);
    EXPECT_TRUE(NativeConsentManager::Instance().FlowCompleted());
    EXPECT_FALSE(NativeConsentManager::Instance().PromptRequired());
    // A refusal still leads to an id fetch, which succeeds with the zero id and tracking disabled,
    // and that id is stored.
    EXPECT_EQ(PrivacyManager::GetIDFA(), TrackingAuthorization::ZERO_ID);
    EXPECT_EQ(AdsLines(),
              (std::vector<std::string>{
                  "Advertising ID fetch: advertisingId: \"<redacted>\" | trackingEnabled: False | "
                  "errorMsg: \"\"",
              }));
}

// With the status already decided there is no prompt: each listener hears the status once, at once.
TEST_F(DesktopTrackingConsentTest, ADecidedStatusNeedsNoPrompt) {
    const struct {
        TrackingStatus platform;
        AuthorizationStatus status;
    } cases[] = {{TrackingStatus::Restricted, AuthorizationStatus::Restricted},
                 {TrackingStatus::Denied, AuthorizationStatus::Denied},
                 {TrackingStatus::Authorized, AuthorizationStatus::Authorized}};
    for (const auto& c : cases) {
        // Removes the listeners and the Init of the case before, so that Init runs anew for this
        // status.
        NativeConsentManager::ResetForTests();
        NativeConsentManager::SetInstanceForTests(std::make_unique<DesktopTrackingConsent>());
        // Setting the status after the adapter is installed works because the adapter reads it at
        // each query.
        TrackingAuthorization::TestControl::SetStatus(c.platform);
        EXPECT_FALSE(NativeConsentManager::Instance().PromptRequired());
        EXPECT_TRUE(NativeConsentManager::Instance().FlowCompleted());
        EXPECT_FALSE(NativeConsentManager::LoaderHoldRequired());
        NativeConsentManager::Init();
        EXPECT_FALSE(TrackingAuthorization::PromptOpen());
        StatusRecorder recorder;
        NativeConsentManager::AddAuthorizationStatusChangedListener(recorder.Listener());
        EXPECT_EQ(recorder.heard, (std::vector{c.status}));
        // Gives a second, delayed delivery the time to arrive; the list must still hold one entry.
        Frames(2);
        EXPECT_EQ(recorder.heard, (std::vector{c.status}));
    }
}

TEST_F(DesktopTrackingConsentTest, AFailedIdFetchKeepsTheStoredId) {
    TrackingAuthorization::TestControl::SetStatus(TrackingStatus::Authorized);
    // An id is stored beforehand so that a failed fetch which overwrote it would be noticed.
    PrivacyManager::SetIDFA("11111111-2222-4333-8444-555555555555");
    TrackingAuthorization::TestControl::FailNextAdvertisingIdFetch("id service unavailable");
    NativeConsentManager::Init();
    // One frame is enough here, since with a decided status Init asks for the id without waiting
    // for a prompt.
    Frames(1);
    EXPECT_EQ(PrivacyManager::GetIDFA(), "11111111-2222-4333-8444-555555555555");
    // The empty id of a failed fetch is logged as it is, whereas an id that was received appears
    // as redacted.
    EXPECT_EQ(AdsLines(),
              (std::vector<std::string>{
                  "Advertising ID fetch: advertisingId: \"\" | trackingEnabled: False | errorMsg: "
                  "\"id service unavailable\"",
              }));
}

TEST_F(DesktopTrackingConsentTest, AnOptInCallbackOutlivesTheAdapter) {
    StatusRecorder recorder;
    // Calls the adapter directly, without Init, so the recorder is the callback that the open
    // prompt will answer.
    NativeConsentManager::Instance().NativeConsentOptIn(recorder.Listener());
    // Empties the slot while the prompt is still open. The answer below can arrive all the same
    // because the adapter's lambda owns the callback and does not refer to the adapter.
    NativeConsentManager::ResetForTests();
    TrackingAuthorization::TestControl::AnswerPrompt(TrackingStatus::Authorized);
    Frames(1);
    EXPECT_EQ(recorder.heard, (std::vector{AuthorizationStatus::Authorized}));
}

// The first consent flow with the prompt open: it waits for the answer at most five seconds after Init. An
// Allow within the wait loads the platform and the flow shows its notice; an Allow after it finds the flow
// already released without a dialog and loads the platform then; Ask not to track loads nothing.
TEST_F(DesktopTrackingConsentTest, ThePromptHoldsTheFirstFlowAtMostFiveSeconds) {
    // The rows lie on both sides of the five-second limit. An answer at 2 s ends the wait, while
    // at 6 s the flow is over, so the platform loads once but shows nothing.
    const struct {
        const char* label;
        const char* button;
        double answerAfter;  // seconds after Init
        bool flowWaitsForTheAnswer;
        int loads;
        int shows;
    } cases[] = {
        {"Allow at 2 s", "TrackingPrompt/Allow", 2.0, true, 1, 1},
        {"Allow at 6 s", "TrackingPrompt/Allow", 6.0, false, 1, 0},
        {"Ask not to track at 2 s", "TrackingPrompt/AskNotToTrack", 2.0, true, 0, 0},
    };
    for (const auto& c : cases) {
        NewInstall();
        auto cmp = std::make_shared<ReadyCMP>();
        // The factory hands out the same shared object that the test holds, so its counters can be
        // read here. It is set before Init so that no other platform can be created first.
        TCFManager::SetCMPFactoryForTests([cmp] { return cmp; });
        PrivacyManager::Init();
        ASSERT_TRUE(TrackingAuthorization::PromptOpen()) << c.label;
        // No frame has run since Init, so this is also the moment from which the flow's wait is
        // measured.
        const double start = Engine::Time::RealtimeSinceStartup();
        const Engine::RoutineHandle flow = PrivacyManager::AskConsentAsync(false);

        bool answered = false;
        bool loadAnswered = false;
        bool closed = false;
        double flowEnded = -1.0;
        // Ten seconds of frames, which leaves room after the latest answer at 6 s. The loop does
        // not stop when the flow ends, because the load that follows a late answer must still be
        // counted.
        for (int frame = 0; frame < 64 * 10; ++frame) {
            const double elapsed = Engine::Time::RealtimeSinceStartup() - start;
            // The button is pressed once, in the first pass that reaches the time: pass 128 for 2
            // s and pass 384 for 6 s, counted from zero.
            if (!answered && elapsed >= c.answerAfter) {
                Press(c.button);
                answered = true;
            }
            // Loading is answered once, in a later pass than the one whose frame called Load, as a
            // platform that needs time would do.
            if (cmp->loads > 0 && !loadAnswered) {
                cmp->AnswerLoad();
                loadAnswered = true;
            }
            // The platform's notice closes as soon as it shows.
            if (cmp->shows > 0 && !closed) {
                cmp->OnClosed();
                closed = true;
            }
            // The negative start value means not ended yet, so the first pass that finds the flow
            // done sets the time and later passes keep it.
            if (flow.IsDone() && flowEnded < 0.0) flowEnded = elapsed;
            Frames(1);
        }
        ASSERT_GE(flowEnded, 0.0) << c.label;
        if (c.flowWaitsForTheAnswer) {
            EXPECT_GE(flowEnded, c.answerAfter) << c.label;
            // The half second, 32 frames, covers delivering the answer and, after an Allow,
            // loading, showing and closing the notice.
            EXPECT_LT(flowEnded, c.answerAfter + 0.5) << c.label;
        } else {
            // The tolerance of 0.1 s is about six frames, enough for the flow to notice that its
            // wait is over but far from the answer at 6 s.
            EXPECT_NEAR(flowEnded, 5.0, 0.1) << c.label;
        }
        EXPECT_EQ(cmp->loads, c.loads) << c.label;
        EXPECT_EQ(cmp->shows, c.shows) << c.label;
        // The systems that wait for privacy must start in all three cases, even when the platform
        // was not loaded.
        EXPECT_TRUE(Zorv::Ostrel::Core::Internal::Initializer::PostPrivacySystemsInitialized()) << c.label;
    }
}

}  // namespace
}  // namespace App
