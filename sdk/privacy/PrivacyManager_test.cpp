/*
 * Drives PrivacyManager through whole flows on a manual clock and a headless host. The tests cover
 * the waiting step, the kind of request, the automatic ask on leaving the loader scene, the choice
 * of dialog and the loader hold. Scripted classes take the place of the consent platform, the
 * tracking status and the GDPR popup, and count what the managers ask them to show. Time moves in
 * frames of a quarter second or in jumps of real time, so a wait can be stated as an exact number
 * of frames. The consent state is static, so tests that loop over cases call ResetBoth before each
 * case.
 */
#include "sdk/privacy/PrivacyManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Initializer.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/Log.h"
#include "sdk/core/OstrelData.h"
#include "sdk/core/ResourceData.h"
#include "sdk/privacy/BaseCMP.h"
#include "sdk/privacy/BaseGdprManager.h"
#include "sdk/privacy/BaseNativeConsent.h"
#include "sdk/privacy/CMPPlaceholder.h"
#include "sdk/privacy/GdprManager.h"
#include "sdk/privacy/NativeConsentManager.h"
#include "sdk/privacy/PrivacyNoticeManager.h"
#include "sdk/privacy/TCFManager.h"

namespace Zorv::Ostrel::Privacy {
namespace {

using Core::Internal::Initializer;
using Engine::Console;

// A quarter is exact in binary floating point, so summing frames adds no rounding error: 20 frames
// make exactly 5 seconds.
constexpr float kFrame = 0.25f;
// This text and the next must match what ConsentFlow logs word for word, because the tests compare
// the whole first line of an entry.
constexpr const char* kFirstRequestWarning =
    "AskConsent called with isRevisiting = true, but it's actually the first request, first request flow "
    "will be "
    "applied";
constexpr const char* kNotFirstRequestError =
    "AskConsent called with isRevisiting = false, but it's not the first request";

namespace fs = std::filesystem;
using Internal::BaseCMP;
using Internal::NativeConsentManager;

// Tracking authorization as the test sets it.
class ScriptedNativeConsent final : public Internal::BaseNativeConsent {
public:
    explicit ScriptedNativeConsent(AuthorizationStatus status) : _status(status) {}
    AuthorizationStatus GetAuthorizationStatus() override { return _status; }
    void GetAdIdAsync(AdIdCallback callback) override { callback("id", true, ""); }

private:
    AuthorizationStatus _status;
};

// A platform that answers its load with a chosen status and counts what it was asked to show; a show
// closes the dialog at once.
class ScriptedCMP final : public BaseCMP {
public:
    explicit ScriptedCMP(TCFStatus answer) : _answer(answer) {}
    std::string Name() const override { return "placeholder"; }
    // The answer arrives inside Load, so no frame has to pass before the status is known.
    void Load() override { Tools::Internal::ListenerControlExtensions::SafeInvoke(onLoadCompleted, _answer); }
    void Show() override {
        ++shows;
        OnClosed();
    }
    void ForceShow() override {
        ++forcedShows;
        OnClosed();
    }
    // A first ask is expected to raise shows and a revisit forcedShows, so a test can tell in
    // which way the dialog was opened.
    int shows = 0;
    int forcedShows = 0;

private:
    TCFStatus _answer;
};

// The own popup applies everywhere; opening it only counts (no instance appears, so an ask ends at once).
class CountingGdprManager final : public Internal::BaseGdprManager {
public:
    bool IsGDPRApplicable(const Tools::LocationData&) override { return true; }
    void OpenPopup() override { ++opened; }
    // Static because the test hands the instance over to GdprManager and keeps no pointer to it.
    // ResetBoth sets the count back to 0.
    static inline int opened = 0;
};

// Gives each test a booted engine with an empty data folder, two scenes and a clock that the test
// moves itself. SetUp and TearDown both go through ResetBoth, so static consent state does not
// pass from one test to the next.
class PrivacyManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        // Tests of one process share the path, so it is emptied before use.
        _folder = fs::temp_directory_path() / ("privacy_manager_test_" + std::to_string(::getpid()));
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        Engine::Application::SetDataFolder(_folder.string());
        Engine::PlayerPrefs::Open(_folder.string());
        // Three parent steps lead from this file through sdk/privacy and sdk to the root folder
        // that holds assets.
        Engine::ResourcePath::SetAssetsFolder(fs::path(__FILE__).parent_path().parent_path().parent_path() /
                                              "assets");
        Engine::World::Reset();
        Engine::Time::Reset();
        // The order of registration matters: Loader gets build index 0, the one the first-scene
        // handler looks for, and Menu gets 1.
        Engine::SceneManager::RegisterScene("Loader", [] {});
        Engine::SceneManager::RegisterScene("Menu", [] {});
        _host.Boot();
        Core::Log::ResetForTests();
        Core::Log::SetLogRate(Core::LogLevel::Info);
        ResetBoth();
        // Cleared last, so lines logged during the boot and the resets do not show up in
        // PrivacyLines.
        _console.Clear();
    }
    void TearDown() override {
        // Comes before the host and CoroutineManager are taken down, because resetting
        // PrivacyManager may stop a pending routine through CoroutineManager.
        ResetBoth();
        _host.Shutdown();
        Core::Internal::CoroutineManager::ResetForTests();
        Engine::World::Reset();
        Engine::Time::Reset();
        Core::Log::ResetForTests();
        Core::ResourceData::ResetForTests();
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::PlayerPrefs::Close();
        Engine::Application::Reset();
        fs::remove_all(_folder);
    }

    // A new run of every consent part: tracking authorized, the platform needing no consent (answered
    // inside its load), the own popup never applying.
    void ResetBoth() {
        PrivacyManager::ResetForTests();
        Initializer::ResetForTests();
        TCFManager::ResetForTests();
        GdprManager::ResetForTests();
        Internal::PrivacyNoticeManager::ResetForTests();
        NativeConsentManager::ResetForTests();
        // Null here and for GdprManager drops the scripted instance that an earlier case put in.
        NativeConsentManager::SetInstanceForTests(nullptr);
        GdprManager::SetInstanceForTests(nullptr);
        UseCMP(TCFStatus::NotNeeded);
        CountingGdprManager::opened = 0;
    }
    // Call this before PrivacyManager::Init, since the platform can load and answer within it. A
    // call replaces _cmp, so the counters start again from 0.
    void UseCMP(TCFStatus answer) {
        _cmp = std::make_shared<ScriptedCMP>(answer);
        // The factory hands out the object the fixture holds, so the counters read through _cmp
        // are those of the platform in use.
        TCFManager::SetCMPFactoryForTests([this] { return _cmp; });
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kFrame);
    }
    // Real seconds since Init.
    static double Elapsed() { return Engine::Time::RealtimeSinceStartup() - PrivacyManager::InitTime(); }
    // Loads the menu, which unloads the loader scene (build index 0) at the end of the frame.
    void LeaveLoaderScene() {
        Engine::SceneManager::LoadScene(1);
        Frames(1);
    }

    // Channel and text are compared together, and the defaulted equality lets one EXPECT_EQ check
    // a whole list of lines.
    struct Line {
        Console::Channel channel;
        std::string message;
        bool operator==(const Line&) const = default;
    };
    // The flow's warnings and errors (its steps' information lines left out).
    std::vector<Line> PrivacyLines() const {
        std::vector<Line> lines;
        const std::string prefix = "OSTREL/PRV: ";
        for (const auto& entry : _console.Entries()) {
            // Searching backwards from position 0 can match only at the start of the text, which
            // makes this a prefix test.
            if (entry.text.rfind(prefix, 0) != 0 || entry.channel == Console::Channel::Info) continue;
            const std::string message = entry.text.substr(prefix.size());
            // Only the first line is kept, as an entry may go on after a line break. Without a
            // break, find returns npos and substr keeps the whole message.
            lines.push_back({entry.channel, message.substr(0, message.find('\n'))});
        }
        return lines;
    }

    fs::path _folder;
    // Must stay above _host, which is constructed from it: members are built in the order of
    // declaration.
    Engine::ManualClock _clock{kFrame};
    Engine::HeadlessHost _host{_clock};
    Console::Capture _console;
    std::shared_ptr<ScriptedCMP> _cmp;
};

TEST_F(PrivacyManagerTest, InitRecordsTheStartAndAllowsFiveSeconds) {
    // Time moves before Init, so a start time left at 0 would fail the comparison below.
    _clock.AdvanceRealTime(2.5);
    PrivacyManager::Init();
    EXPECT_FLOAT_EQ(static_cast<float>(Engine::Time::RealtimeSinceStartup()), PrivacyManager::InitTime());
    EXPECT_EQ(5, PrivacyManager::TimeToWait());
    EXPECT_TRUE(PrivacyManager::IsFirstRequest());
    EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());
    // The scripted platform answered NotNeeded inside Init, so nothing is left to hold the loader.
    EXPECT_FALSE(PrivacyManager::LoaderHoldRequired());
}

// The first flow's waiting step, by how long after Init it begins and whether consent holds the loader.
TEST_F(PrivacyManagerTest, TheWaitingStepWaitsOnlyWhileEarly) {
    // The frame counts follow from the quarter-second frame. Held from 3 seconds on, the flow
    // waits (5 - 3) / 0.25 = 8 frames. With no hold at 4.75 seconds it takes just the one frame
    // that an early flow always gives. At exactly 5 seconds the check Elapsed() < 5 already fails,
    // so no frame passes.
    const struct {
        const char* label;
        double startAfterInit;  // real seconds between Init and the flow's start
        bool hold;              // consent holds the loader throughout
        int framesWaited;       // frames until the flow ends; 0: ends inside the start call
    } cases[] = {
        {"at once, no hold: one frame", 0.0, false, 1},
        {"just before the limit, no hold: one frame", 4.75, false, 1},
        {"at once, held: until five seconds after Init", 0.0, true, 20},
        {"three seconds in, held: until five seconds after Init", 3.0, true, 8},
        {"exactly at the limit, held: no frame", 5.0, true, 0},
        {"after the limit, held: no frame", 7.0, true, 0},
        {"after the limit, no hold: no frame", 7.0, false, 0},
    };
    for (const auto& c : cases) {
        ResetBoth();
        // Init reads the clock anew, so time spent in earlier cases does not count towards this
        // one's limit.
        PrivacyManager::Init();
        PrivacyManager::SetLoaderHoldForTests(c.hold);
        _clock.AdvanceRealTime(c.startAfterInit);

        const Engine::RoutineHandle flow = PrivacyManager::AskConsentAsync(false);
        int framesWaited = 0;
        // The bound of 100 ends the loop if a flow hangs; the longest case needs 20 frames.
        while (!flow.IsDone() && framesWaited < 100) {
            // While the flow waits, neither the first-request flag nor the post-privacy stage may
            // have changed.
            EXPECT_TRUE(PrivacyManager::IsFirstRequest()) << c.label;
            EXPECT_FALSE(Initializer::PostPrivacySystemsInitialized()) << c.label;
            Frames(1);
            ++framesWaited;
        }
        EXPECT_EQ(c.framesWaited, framesWaited) << c.label;
        EXPECT_FALSE(PrivacyManager::IsFirstRequest()) << c.label;
        EXPECT_FALSE(PrivacyManager::ConsentFlowRunning()) << c.label;
        EXPECT_TRUE(Initializer::PostPrivacySystemsInitialized()) << c.label;
        // Only a held flow that started early has to use up the full time; the others may end
        // sooner.
        if (c.hold && c.startAfterInit < 5.0) {
            EXPECT_GE(Elapsed(), 5.0) << c.label;
        }
    }
}

TEST_F(PrivacyManagerTest, AReleasedHoldEndsTheWaitInTheNextFrame) {
    PrivacyManager::Init();
    PrivacyManager::SetLoaderHoldForTests(true);
    const Engine::RoutineHandle flow = PrivacyManager::AskConsentAsync(false);
    // Six frames are 1.5 seconds, far from the limit, so the end seen one frame after the release
    // can come only from the hold. The flow asks for it again after each frame.
    Frames(6);
    EXPECT_FALSE(flow.IsDone());
    EXPECT_TRUE(PrivacyManager::ConsentFlowRunning());

    PrivacyManager::SetLoaderHoldForTests(false);
    Frames(1);
    EXPECT_TRUE(flow.IsDone());
    EXPECT_LT(Elapsed(), 5.0);
    EXPECT_TRUE(Initializer::PostPrivacySystemsInitialized());
}

TEST_F(PrivacyManagerTest, AFlowStartedWhileOneRunsEndsAtOnceWithoutEffect) {
    PrivacyManager::Init();
    PrivacyManager::SetLoaderHoldForTests(true);
    const Engine::RoutineHandle first = PrivacyManager::AskConsentAsync(false);
    Frames(2);

    // A revisit would warn if it reached the kind-of-request step; the second flow must not get there.
    const Engine::RoutineHandle second = PrivacyManager::AskConsentAsync(true);
    // The second flow finds the running flag set and returns without clearing it, so the flag
    // still stands for the first flow.
    EXPECT_TRUE(second.IsDone());
    EXPECT_FALSE(first.IsDone());
    EXPECT_TRUE(PrivacyManager::ConsentFlowRunning());
    EXPECT_TRUE(PrivacyManager::IsFirstRequest());

    PrivacyManager::SetLoaderHoldForTests(false);
    Frames(1);
    EXPECT_TRUE(first.IsDone());
    EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());
    EXPECT_TRUE(PrivacyLines().empty());
}

// The kind of request each call gets, and the post-privacy stage started by the first flow only.
TEST_F(PrivacyManagerTest, RequestKindsLogTheirPrivacyLinesAndOnlyTheFirstStartsThePostPrivacyStage) {
    PrivacyManager::Init();
    // Past the five-second limit a flow has no frame to wait for, so it can end inside the call
    // and its handle can be checked right away. Later tests make the same jump for this reason.
    _clock.AdvanceRealTime(6.0);

    // A revisit before any flow is served as the first request.
    EXPECT_TRUE(PrivacyManager::AskConsentAsync(true).IsDone());
    EXPECT_EQ((std::vector<Line>{{Console::Channel::Warning, kFirstRequestWarning}}), PrivacyLines());
    EXPECT_FALSE(PrivacyManager::IsFirstRequest());
    EXPECT_TRUE(Initializer::PostPrivacySystemsInitialized());

    // Forget only that the stage ran, so a second start would show.
    Initializer::ResetForTests();

    _console.Clear();
    EXPECT_TRUE(PrivacyManager::AskConsentAsync(false).IsDone());
    EXPECT_EQ((std::vector<Line>{{Console::Channel::Error, kNotFirstRequestError}}), PrivacyLines());
    // The refused call has to clear the flag too, or the revisit below would end at the running
    // check and prove nothing.
    EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());

    _console.Clear();
    EXPECT_TRUE(PrivacyManager::AskConsentAsync(true).IsDone());
    EXPECT_TRUE(PrivacyLines().empty());
    EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());

    // Neither the refused call nor the revisit enters the first-request branch, the one place
    // where ConsentFlow starts this stage.
    EXPECT_FALSE(Initializer::PostPrivacySystemsInitialized());
}

TEST_F(PrivacyManagerTest, LeavingTheLoaderSceneEarlyWithoutHoldAsksAtOnceAndOnlyOnce) {
    PrivacyManager::Init();
    Engine::SceneManager::LoadScene(1);
    Frames(1);
    // The ask came early, so the flow still owes the loader its one frame and is seen running
    // here; the next frame ends it.
    EXPECT_TRUE(PrivacyManager::ConsentFlowRunning());
    Frames(1);
    EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());
    EXPECT_FALSE(PrivacyManager::IsFirstRequest());
    EXPECT_TRUE(Initializer::PostPrivacySystemsInitialized());

    // Back through the loader scene: the handler acted once and is gone, so no refused first request.
    Engine::SceneManager::LoadScene(0);
    Frames(1);
    Engine::SceneManager::LoadScene(1);
    Frames(3);
    EXPECT_TRUE(PrivacyLines().empty());
}

TEST_F(PrivacyManagerTest, UnloadingAnotherSceneKeepsTheHandlerWaiting) {
    // Start from the menu, so that the next load unloads a scene other than the loader.
    Engine::SceneManager::LoadScene(1);
    Frames(1);
    PrivacyManager::Init();
    Engine::SceneManager::LoadScene(0);
    Frames(2);
    // The unloaded menu has index 1, so the handler returned without asking and stayed registered
    // for the loader's own unload below.
    EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());
    EXPECT_TRUE(PrivacyManager::IsFirstRequest());

    LeaveLoaderScene();
    EXPECT_TRUE(PrivacyManager::ConsentFlowRunning());
}

TEST_F(PrivacyManagerTest, HeldAtTheLoaderSceneTheAutomaticAskWaitsForTheLimit) {
    PrivacyManager::Init();
    PrivacyManager::SetLoaderHoldForTests(true);
    _clock.AdvanceRealTime(1.0);
    // The handler runs between 1 and 1.25 seconds after Init, finds the hold and schedules the ask
    // for the time left instead of starting a flow.
    LeaveLoaderScene();
    EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());
    EXPECT_FALSE(PrivacyManager::PendingAutomaticAskForTests().IsDone());

    // Asked at the limit, the flow no longer waits for the hold and ends inside the ask.
    while (PrivacyManager::IsFirstRequest() && Elapsed() < 10.0) Frames(1);
    EXPECT_GE(Elapsed(), 5.0);
    // One frame of slack, because the scheduled ask runs in a frame and may come that much after
    // the limit.
    EXPECT_LE(Elapsed(), 5.0 + kFrame);
    EXPECT_FALSE(PrivacyManager::IsFirstRequest());
    EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());
    // AutomaticAsk empties the stored handle before it asks, and an empty handle counts as done.
    EXPECT_TRUE(PrivacyManager::PendingAutomaticAskForTests().IsDone());
    EXPECT_TRUE(Initializer::PostPrivacySystemsInitialized());
}

TEST_F(PrivacyManagerTest, AFlowStartedWhileTheAutomaticAskIsPendingStopsIt) {
    PrivacyManager::Init();
    PrivacyManager::SetLoaderHoldForTests(true);
    LeaveLoaderScene();
    // A copy is needed: the flow empties PrivacyManager's own handle, so only this one can show
    // that the routine itself was stopped.
    const Engine::RoutineHandle pending = PrivacyManager::PendingAutomaticAskForTests();
    ASSERT_FALSE(pending.IsDone());

    const Engine::RoutineHandle flow = PrivacyManager::AskConsentAsync(false);
    EXPECT_TRUE(pending.IsDone());
    EXPECT_TRUE(PrivacyManager::PendingAutomaticAskForTests().IsDone());
    PrivacyManager::SetLoaderHoldForTests(false);
    Frames(1);
    ASSERT_TRUE(flow.IsDone());

    // Had the automatic ask survived, it would run a second first request at five seconds and be refused.
    while (Elapsed() < 8.0) Frames(1);
    EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());
    EXPECT_TRUE(PrivacyLines().empty());
}

// Without authorized tracking the first flow shows nothing, stores nothing and starts the post-privacy
// stage at once.
TEST_F(PrivacyManagerTest, WithoutAuthorizedTrackingTheFirstFlowShowsNoDialog) {
    for (const AuthorizationStatus status :
         {AuthorizationStatus::NotDetermined, AuthorizationStatus::Restricted, AuthorizationStatus::Denied}) {
        SCOPED_TRACE(static_cast<int>(status));
        ResetBoth();
        // Put in before Init, so the start-up of the consent parts already sees this status.
        NativeConsentManager::SetInstanceForTests(std::make_unique<ScriptedNativeConsent>(status));
        GdprManager::SetInstanceForTests(std::make_unique<CountingGdprManager>());
        PrivacyManager::Init();
        _clock.AdvanceRealTime(6.0);

        EXPECT_TRUE(PrivacyManager::AskConsentAsync(false).IsDone());
        EXPECT_TRUE(Initializer::PostPrivacySystemsInitialized());
        // Checked after both Init and the flow, so neither of them may have loaded the platform.
        EXPECT_FALSE(TCFManager::IsLoaded());
        EXPECT_EQ(_cmp->shows, 0);
        EXPECT_EQ(CountingGdprManager::opened, 0);
        EXPECT_EQ(GdprManager::GetStatus(), ConsentStatus::Unknown);
        EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());
    }
}

// Only a platform that needs no consent lets the own GDPR popup be asked for.
TEST_F(PrivacyManagerTest, ThePlatformsStatusDecidesTheGdprStep) {
    // A Loaded platform has a dialog ready, so it is shown once and the popup stays closed.
    // Completed and FailedToLoad show nothing, and they do not lead to the popup either, because
    // the flow asks for it only on NotNeeded.
    const struct {
        TCFStatus answer;
        int shows;
        int gdprOpened;
    } cases[] = {
        {TCFStatus::NotNeeded, 0, 1},
        {TCFStatus::Loaded, 1, 0},
        {TCFStatus::Completed, 0, 0},
        {TCFStatus::FailedToLoad, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        ResetBoth();
        UseCMP(c.answer);
        // This popup applies at any location, so a count of 0 comes from the flow's choice and not
        // from the location check.
        GdprManager::SetInstanceForTests(std::make_unique<CountingGdprManager>());
        PrivacyManager::Init();
        _clock.AdvanceRealTime(6.0);

        const Engine::RoutineHandle flow = PrivacyManager::AskConsentAsync(false);
        // The waiting step is over by now, but a dialog step may need some frames before its
        // routine ends, so up to eight are allowed.
        for (int frame = 0; frame < 8 && !flow.IsDone(); ++frame) Frames(1);
        EXPECT_TRUE(flow.IsDone());
        EXPECT_EQ(_cmp->shows, c.shows);
        EXPECT_EQ(CountingGdprManager::opened, c.gdprOpened);
        EXPECT_TRUE(Initializer::PostPrivacySystemsInitialized());
        EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());
    }
}

// A revisit reopens the platform's dialog once it was completed, else the own popup once it was
// answered, else (or without authorized tracking) the privacy-policy page.
TEST_F(PrivacyManagerTest, ARevisitReopensWhatWasAnsweredBefore) {
    // The rows follow the order of the checks in a revisit. TCFHandled is neither Consented nor
    // Denied, so without a completed dialog it leads to the policy page. The last row has both a
    // completed dialog and a popup answer and still expects the page, because tracking status is
    // checked first.
    const struct {
        const char* label;
        bool shownBefore;
        ConsentStatus status;
        AuthorizationStatus tracking;
        int forcedShows;
        int gdprOpened;
        bool urlOpened;
    } cases[] = {
        {"dialog completed before", true, ConsentStatus::Unknown, AuthorizationStatus::Authorized, 1, 0,
         false},
        {"popup consented", false, ConsentStatus::Consented, AuthorizationStatus::Authorized, 0, 1, false},
        {"popup refused", false, ConsentStatus::Denied, AuthorizationStatus::Authorized, 0, 1, false},
        {"dialog answered, never completed", false, ConsentStatus::TCFHandled,
         AuthorizationStatus::Authorized, 0, 0, true},
        {"nothing answered", false, ConsentStatus::Unknown, AuthorizationStatus::Authorized, 0, 0, true},
        {"tracking denied", true, ConsentStatus::Consented, AuthorizationStatus::Denied, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ResetBoth();
        // Starts the case with no opened URLs on record, so that exactly one can be expected
        // below. The data folder is set again afterwards.
        Engine::Application::Reset();
        Engine::Application::SetDataFolder(_folder.string());
        NativeConsentManager::SetInstanceForTests(std::make_unique<ScriptedNativeConsent>(c.tracking));
        GdprManager::SetInstanceForTests(std::make_unique<CountingGdprManager>());
        // A platform whose consent was collected before: the first flow shows nothing.
        UseCMP(TCFStatus::Completed);
        // The earlier answers are put in directly, without running a dialog to produce them.
        TCFManager::SetHasBeenShownBeforeForTests(c.shownBefore);
        GdprManager::SetStatus(c.status);
        PrivacyManager::Init();
        _clock.AdvanceRealTime(6.0);
        // The first request has to be used up here, or the revisit below would be served as the
        // first request with a warning.
        PrivacyManager::AskConsentAsync(false);
        ASSERT_FALSE(PrivacyManager::IsFirstRequest());
        // Both counters start again, so only what the revisit opens is measured.
        CountingGdprManager::opened = 0;
        _cmp->forcedShows = 0;

        const Engine::RoutineHandle revisit = PrivacyManager::AskConsentAsync(true);
        for (int frame = 0; frame < 8 && !revisit.IsDone(); ++frame) Frames(1);
        EXPECT_TRUE(revisit.IsDone());
        EXPECT_EQ(_cmp->forcedShows, c.forcedShows);
        EXPECT_EQ(CountingGdprManager::opened, c.gdprOpened);
        const std::vector<std::string> opened = Engine::Application::OpenedUrls();
        if (c.urlOpened) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], Core::OstrelData::Instance().PrivacyPolicy);
        } else {
            EXPECT_TRUE(opened.empty());
        }
        EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());
        // Set back so that the mark does not reach the next case or test.
        TCFManager::SetHasBeenShownBeforeForTests(false);
    }
}

// The hold: never once tracking is denied, whatever the other parts say; else the platform's loading,
// else the tracking flow.
TEST_F(PrivacyManagerTest, TheConsentPartsHoldTheLoader) {
    // FlowCompleted stays false in both uses, so the tracking flow counts as unfinished. With
    // Denied the loader must still be free, which shows that the denied check comes before the
    // others.
    class Holding final : public Internal::BaseNativeConsent {
    public:
        explicit Holding(AuthorizationStatus status) : _status(status) {}
        AuthorizationStatus GetAuthorizationStatus() override { return _status; }
        bool FlowCompleted() override { return false; }
        void GetAdIdAsync(AdIdCallback) override {}

    private:
        AuthorizationStatus _status;
    };
    ResetBoth();
    NativeConsentManager::SetInstanceForTests(std::make_unique<Holding>(AuthorizationStatus::NotDetermined));
    EXPECT_TRUE(PrivacyManager::LoaderHoldRequired()) << "tracking prompt not answered";

    ResetBoth();
    NativeConsentManager::SetInstanceForTests(std::make_unique<Holding>(AuthorizationStatus::Denied));
    EXPECT_FALSE(PrivacyManager::LoaderHoldRequired()) << "denied, platform not loaded";

    ResetBoth();
    // Init has not run since the reset, so the platform has given no answer yet.
    EXPECT_TRUE(PrivacyManager::LoaderHoldRequired()) << "authorized, platform not loaded yet";
    TCFManager::SetHasBeenShownBeforeForTests(true);
    EXPECT_FALSE(PrivacyManager::LoaderHoldRequired()) << "the dialog was completed on this install";
    // The mark is taken away first, so the release below has to come from the platform's answer
    // and not from an earlier dialog.
    TCFManager::SetHasBeenShownBeforeForTests(false);
    // The platform loads and answers inside Init, so the hold is gone without a frame passing.
    PrivacyManager::Init();
    EXPECT_FALSE(PrivacyManager::LoaderHoldRequired()) << "authorized, platform answered NotNeeded";
}

}  // namespace
}  // namespace Zorv::Ostrel::Privacy
