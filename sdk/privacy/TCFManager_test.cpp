/*
 * Checks the consent flow of TCFManager from loading a platform to closing its notice, with no
 * real platform and no real time. A test starts a load through LoadCMP or AskConsentAsync, answers
 * as the platform through Ready or OnLoadFailed, steps the clock so that the waiting routine
 * notices, and ends the notice with OnClosed. Results are read back from the scripted platform's
 * counters, the manager's status, the captured log, the recorded analytics events and PlayerPrefs.
 * Much of that state is static, so the fixture resets it around each test, while NewRun restarts
 * just the app's run and keeps what PlayerPrefs stored.
 */
#include "sdk/privacy/TCFManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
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
#include "engine/testing/TestFolder.h"
#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/AppPauseTracker.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/Log.h"
#include "sdk/core/MainThreadDispatcher.h"
#include "sdk/core/OstrelData.h"
#include "sdk/core/ResourceData.h"
#include "sdk/core/UIElements.h"
#include "sdk/privacy/BaseCMP.h"
#include "sdk/privacy/BaseNativeConsent.h"
#include "sdk/privacy/GdprManager.h"
#include "sdk/privacy/NativeConsentManager.h"

namespace Zorv::Ostrel::Privacy {
namespace {

namespace fs = std::filesystem;
using Engine::PlayerPrefs;
using Engine::RoutineHandle;
using GameData::Analytics;

// A power of two, so a frame's length and the sums of frames used here are exact in binary
// floating point. The tests can therefore expect an exact number of frames, with 64 of them making
// exactly one second.
constexpr float kFrame = 1.0f / 64.0f;
constexpr int kFramesPerSecond = 64;

// A platform the test drives: it records what it was asked and answers when the test says so.
class ScriptedCMP final : public Internal::BaseCMP {
public:
    std::string Name() const override { return "scripted"; }
    void Load() override { ++loads; }
    void Show() override { ++shows; }
    void ForceShow() override { ++forcedShows; }

    // Plays the platform's load answer by raising the base class's callback within the call. The
    // tests start the load first, through LoadCMP or AskConsentAsync. A routine that is already
    // waiting acts on the answer at its next frame, not here.
    void Ready(TCFStatus status) {
        Tools::Internal::ListenerControlExtensions::SafeInvoke(onLoadCompleted, status);
    }

    // Automatic and forced shows are counted apart, so a test can tell which of the two the
    // manager asked for. The counts start at zero in each run because NewRun creates a new object.
    int loads = 0;
    int shows = 0;
    int forcedShows = 0;
};

// The tracking authorization, fixed by the test; it prompts while not determined.
class FixedNativeConsent final : public Internal::BaseNativeConsent {
public:
    explicit FixedNativeConsent(AuthorizationStatus status) : _status(status) {}
    AuthorizationStatus GetAuthorizationStatus() override { return _status; }
    // Follows from the fixed status, so the two answers cannot contradict each other within a
    // test.
    bool PromptRequired() override { return _status == AuthorizationStatus::NotDetermined; }
    // Drops the callback without calling it, so code that waited for an advertising id here would
    // wait for good.
    void GetAdIdAsync(AdIdCallback) override {}

private:
    AuthorizationStatus _status;
};

// One "tcf_status" parameter as it reached analytics: name, kind of value, value as text.
struct Param {
    std::string name;
    std::string type;
    std::string value;
    // Lets EXPECT_EQ compare whole nested lists of parameters, order included.
    bool operator==(const Param&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. Without it a
// mismatch would print the raw bytes of the struct.
void PrintTo(const Param& param, std::ostream* out) {
    *out << param.name << ":" << param.type << "=" << param.value;
}

// Turns the typed value into a type name and a text, so an int 2 and a string "2" compare as
// different. A type not handled below keeps "other" and an empty value, which matches none of the
// expected parameters.
Param ParamOf(const GameData::EventParam& parameter) {
    Param param{parameter.Key(), "other", ""};
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            // The lambda takes a const reference, so the comparison needs the decayed type.
            // Without the decay none of these branches would match.
            if constexpr (std::is_same_v<T, std::int32_t>) {
                param.type = "int";
                param.value = std::to_string(value);
            } else if constexpr (std::is_same_v<T, float>) {
                param.type = "float";
                // Gives six decimals. Expected values pass through the same function, so both
                // sides are rounded alike: 65/64 becomes "1.015625".
                param.value = std::to_string(value);
            } else if constexpr (std::is_same_v<T, std::string>) {
                param.type = "text";
                param.value = value;
            }
        },
        parameter.Value());
    return param;
}

// Public: the case tables' steps take the fixture as an argument.
class TCFManagerTest : public ::testing::Test {
public:
    // The order matters: the store is opened on the fresh folder before the host boots, and NewRun
    // comes last, so that log lines and events from the start-up are not taken for the test's own.
    void SetUp() override {
        _folder = Engine::Testing::FreshTestFolder("tcfmanager_test");
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::SetDataFolder(_folder.string());
        PlayerPrefs::Open(_folder.string());
        Engine::ResourcePath::SetAssetsFolder("assets");
        Engine::SceneManager::RegisterScene("First", [] {});
        _host.Boot();
        Tools::Misc::Internal::MainThreadDispatcher::Init();
        Core::Log::ResetForTests();
        // Many tests compare complete lists of log lines, so the level is set here instead of
        // being left to whatever the reset gives.
        Core::Log::SetLogRate(Core::LogLevel::Info);
        NewRun();
    }
    void TearDown() override {
        // Comes first because an observer may hold references to locals of the test body, which
        // are gone by now. A write during the rest of the teardown would otherwise call into them.
        PlayerPrefs::SetWriteObserver({});
        TCFManager::ResetForTests();
        Core::AppPauseTracker::ResetForTests();
        Internal::NativeConsentManager::SetInstanceForTests(nullptr);
        // The placeholder test leaves a platform choice in this shared dictionary, and it would
        // still be there when the next test picks its platform.
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        GameData::RemoteConfigManager::ResetForTests();
        _host.Shutdown();
        Tools::Misc::Internal::MainThreadDispatcher::ResetForTests();
        Core::BaseMonoManager::ResetForTests();
        Core::Internal::CoroutineManager::ResetForTests();
        Core::Internal::UIElements::ResetForTests();
        Core::ResourceData::ResetForTests();
        Core::OstrelData::ResetForTests();
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::World::Reset();
        Engine::Time::Reset();
        Analytics::ResetForTests();
        Core::Log::ResetForTests();
        // The store is closed before its folder is deleted below.
        PlayerPrefs::Close();
        Engine::Application::SetDataFolder({});
        // With an error code, remove_all reports a file system error instead of throwing it. A
        // leftover folder does not fail the test.
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    // A new run of the app on the same store, with a new scripted platform.
    void NewRun() {
        // Clears the manager's state in memory but not PlayerPrefs. A test that needs a new
        // install as well has to delete the stored keys itself.
        TCFManager::ResetForTests();
        Core::AppPauseTracker::SetPauseReasonForTests(Core::PauseReason::None);
        _cmp = std::make_shared<ScriptedCMP>();
        // The factory reads _cmp when it is called, and the fixture shares ownership, so the test
        // can go on driving the same object that the manager received.
        TCFManager::SetCMPFactoryForTests([this] { return _cmp; });
        // Starting again discards the events recorded so far. Some tests rely on this to leave out
        // what their preparation sent.
        Analytics::StartRecordingForTests();
        _console.Clear();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kFrame);
    }
    // Frames until the routine ends (at most `limit`), paused during frames (pauseFrom, pauseTo].
    int FramesUntilDone(const RoutineHandle& routine, int pauseFrom = 0, int pauseTo = 0, int limit = 2000) {
        int frames = 0;
        while (!routine.IsDone() && frames < limit) {
            ++frames;
            // Frames count from 1 and the lower bound is excluded. With (64, 192] frames 65 to 192
            // are paused, which is 128 frames or 2 s.
            const bool paused = frames > pauseFrom && frames <= pauseTo;
            // Set before the step, so the routine sees the pause state of the very frame it is
            // about to count.
            Core::AppPauseTracker::SetPauseReasonForTests(paused ? Core::PauseReason::Interstitial
                                                                 : Core::PauseReason::None);
            _clock.Step(kFrame);
        }
        // The loop may end in a paused frame, and the pause would then carry over into whatever
        // the test does next.
        Core::AppPauseTracker::SetPauseReasonForTests(Core::PauseReason::None);
        return frames;
    }
    // The automatic routine run out to its time-out.
    void TimeOut() {
        const RoutineHandle routine = TCFManager::AskConsentAsync(false);
        FramesUntilDone(routine);
        ASSERT_EQ(TCFManager::Status(), TCFStatus::TimedOut);
    }
    // The automatic routine shown and its notice closed by the platform.
    void CompleteAutomatically() {
        const RoutineHandle routine = TCFManager::AskConsentAsync(false);
        _cmp->Ready(TCFStatus::Loaded);
        Frames(1);
        _cmp->OnClosed();
        Frames(1);
        ASSERT_TRUE(routine.IsDone());
    }

    // Collects the messages of the privacy log in order, without their prefix and cut at the first
    // line break, so that text on further lines does not disturb exact comparisons.
    std::vector<std::string> PrivacyLines() const {
        std::vector<std::string> lines;
        const std::string prefix = "OSTREL/PRV: ";
        for (const auto& entry : _console.Entries()) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // test for the prefix.
            if (entry.text.rfind(prefix, 0) != 0) continue;
            const std::string message = entry.text.substr(prefix.size());
            lines.push_back(message.substr(0, message.find('\n')));
        }
        return lines;
    }
    std::vector<std::string> PrivacyWarnings() const {
        std::vector<std::string> lines;
        for (const std::string& line : _console.WarningLines()) {
            // The prefix is 12 characters long. Without a line break, find returns npos, and npos
            // minus 12 is still far beyond the end, so substr takes the whole rest.
            if (line.rfind("OSTREL/PRV: ", 0) == 0) lines.push_back(line.substr(12, line.find('\n') - 12));
        }
        return lines;
    }
    // Keeps the order of sending and skips events with other names, so a test can compare the
    // complete list and notice an extra or a missing "tcf_status".
    static std::vector<std::vector<Param>> StatusEvents() {
        std::vector<std::vector<Param>> events;
        for (const auto& event : Analytics::RecordedEvents()) {
            if (event.name != "tcf_status") continue;
            std::vector<Param> params;
            for (const auto& parameter : event.parameters) params.push_back(ParamOf(parameter));
            events.push_back(params);
        }
        return events;
    }
    // The event is sent before the counter rises, so count is the number of earlier closes: the
    // first close on an install expects 0, the second 1.
    static std::vector<Param> Closing(int count) {
        return {
            {"status", "int", "4"}, {"value", "int", std::to_string(count)}, {"type", "text", "scripted"}};
    }
    // Asks whether the key exists, not what it holds, because a default value would look the same
    // as one that was stored.
    static bool GdprStatusStored() { return PlayerPrefs::HasKey(GdprManager::GDPR_STATUS_KEY); }

    fs::path _folder;
    // Must stay above _host, which is built with this clock. Members are initialized in the order
    // of their declaration.
    Engine::ManualClock _clock{kFrame};
    Engine::HeadlessHost _host{_clock};
    Engine::Console::Capture _console;
    std::shared_ptr<ScriptedCMP> _cmp;
};

// What the first flow does with the platform's answer, given while it waits or before it starts.
TEST_F(TCFManagerTest, TheReadyAnswerDecidesWhetherTheFirstFlowShowsTheNotice) {
    const struct {
        const char* label;
        TCFStatus answer;
        bool beforeTheFlow;
        bool shown;
        const char* line;
    } cases[] = {
        {"to be collected, while waiting", TCFStatus::Loaded, false, true, "TCF will be shown"},
        {"to be collected, before the flow", TCFStatus::Loaded, true, true, "TCF will be shown"},
        {"required, already collected", TCFStatus::Completed, false, false, "TCF not loaded: Completed"},
        {"required, collected before the flow", TCFStatus::Completed, true, false,
         "TCF not loaded: Completed"},
        {"not required", TCFStatus::NotNeeded, false, false, "TCF not loaded: NotNeeded"},
        {"failed", TCFStatus::FailedToLoad, false, false, "TCF not loaded: FailedToLoad"},
    };
    for (const auto& c : cases) {
        NewRun();
        // NewRun keeps the store, and a case that shows the notice also closes it, which stores
        // the status. Without this, the next case would find that status and fail its check.
        PlayerPrefs::DeleteAll();
        RoutineHandle routine;
        // An answer that is already there is acted on inside AskConsentAsync, with no frame in
        // between, so the routine has either shown the notice or ended when the call returns.
        if (c.beforeTheFlow) {
            TCFManager::LoadCMP();
            _cmp->Ready(c.answer);
            routine = TCFManager::AskConsentAsync(false);
            EXPECT_EQ(routine.IsDone(), !c.shown) << c.label;
        } else {
            routine = TCFManager::AskConsentAsync(false);
            EXPECT_EQ(TCFManager::Status(), TCFStatus::Loading) << c.label;
            // One second is well within the 5 s the first flow waits, so the routine must still be
            // waiting when the answer comes.
            Frames(kFramesPerSecond);
            EXPECT_FALSE(routine.IsDone()) << c.label;
            _cmp->Ready(c.answer);
            Frames(1);
        }
        EXPECT_EQ(_cmp->loads, 1) << c.label;
        EXPECT_EQ(_cmp->shows, c.shown ? 1 : 0) << c.label;
        EXPECT_EQ(_cmp->forcedShows, 0) << c.label;
        EXPECT_EQ(TCFManager::Status(), c.shown ? TCFStatus::Showing : c.answer) << c.label;
        EXPECT_EQ(routine.IsDone(), !c.shown) << c.label;
        const std::vector<std::string> lines = PrivacyLines();
        EXPECT_EQ(lines.back(), c.line) << c.label;
        EXPECT_FALSE(GdprStatusStored()) << c.label;
        if (c.shown) {
            // Only the platform's close ends the wait.
            Frames(10 * kFramesPerSecond);
            // Ten seconds is twice the time-out for loading, which shows that this limit no longer
            // applies once the notice is open.
            EXPECT_FALSE(routine.IsDone()) << c.label;
            _cmp->OnClosed();
            Frames(1);
            EXPECT_TRUE(routine.IsDone()) << c.label;
        }
    }
}

// Without a configured platform (an empty key, or a remote choice other than exactly "didomi") the
// placeholder answers at once that no consent is needed, and neither routine shows anything.
TEST_F(TCFManagerTest, ThePlaceholderNeedsNoConsentAndTheFlowGoesOnAtOnce) {
    const struct {
        const char* label;
        bool emptyKey;
        std::optional<std::string> remoteChoice;
    } cases[] = {
        {"no API key", true, std::nullopt},
        {"another platform", false, "placeholder"},
        {"not exactly the name", false, "Didomi"},
        {"the name with a blank", false, "didomi "},
    };
    for (const auto& c : cases) {
        NewRun();
        // Takes the scripted platform away, so that the manager makes its own choice from the key
        // and the remote setting.
        TCFManager::SetCMPFactoryForTests({});
        // Comes before the key is emptied and runs for each case, so the key emptied by the first
        // case does not decide the later ones, which are about the remote choice.
        Core::OstrelData::ResetForTests();
        if (c.emptyKey) const_cast<Core::OstrelData&>(Core::OstrelData::Instance()).DidomiApiKey.clear();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        if (c.remoteChoice) {
            Admin::RemoteConfigPanel::ModifiedParametersDict().Set(std::string("OST_consent_manager"),
                                                                   *c.remoteChoice);
        }

        TCFManager::LoadCMP();
        ASSERT_TRUE(TCFManager::IsLoaded()) << c.label;
        EXPECT_EQ(TCFManager::CMP()->Name(), "placeholder") << c.label;
        EXPECT_EQ(TCFManager::Status(), TCFStatus::NotNeeded) << c.label;
        EXPECT_FALSE(TCFManager::LoaderHoldRequired()) << c.label;

        // Both handles have ended on return, without a single frame, because the placeholder
        // answered during LoadCMP.
        EXPECT_TRUE(TCFManager::AskConsentAsync(false).IsDone()) << c.label;
        EXPECT_TRUE(TCFManager::AskConsentAsync(true).IsDone()) << c.label;
        // Two lines come from the load and one from each of the two routines. The full list also
        // shows that the routines did not load again.
        EXPECT_EQ(PrivacyLines(),
                  (std::vector<std::string>{"Using placeholder CMP", "TCF status: NotNeeded",
                                            "TCF not loaded: NotNeeded", "TCF not loaded: NotNeeded"}))
            << c.label;
        EXPECT_TRUE(StatusEvents().empty()) << c.label;
        EXPECT_FALSE(GdprStatusStored()) << c.label;
        EXPECT_EQ(TCFManager::GetShowCount(), 0) << c.label;
    }
}

TEST_F(TCFManagerTest, ThePlatformIsLoadedOncePerRun) {
    TCFManager::LoadCMP();
    // Kept to compare identity: a second load that replaced the platform would give another object
    // even if the name were the same.
    Internal::BaseCMP* first = TCFManager::CMP();
    _console.Clear();
    TCFManager::LoadCMP();
    TCFManager::AskConsentAsync(false);
    EXPECT_EQ(TCFManager::CMP(), first);
    EXPECT_EQ(_cmp->loads, 1);
    // The one line comes from the second LoadCMP. AskConsentAsync joins the load in progress
    // without logging or loading.
    EXPECT_EQ(PrivacyLines(), std::vector<std::string>{"CMP already loaded"});
}

// Init loads the platform only once tracking is authorized, now or when the prompt answers.
TEST_F(TCFManagerTest, InitLoadsThePlatformOnceTrackingIsAuthorized) {
    const struct {
        AuthorizationStatus atInit;
        bool loadedAtInit;
    } cases[] = {
        {AuthorizationStatus::Authorized, true},
        {AuthorizationStatus::NotDetermined, false},
        {AuthorizationStatus::Restricted, false},
        {AuthorizationStatus::Denied, false},
    };
    for (const auto& c : cases) {
        NewRun();
        // Has to be in place before Init, which decides by this status. The manager takes over
        // ownership.
        Internal::NativeConsentManager::SetInstanceForTests(std::make_unique<FixedNativeConsent>(c.atInit));
        TCFManager::Init();
        const std::string label = System::Enum::ToString(c.atInit);
        EXPECT_EQ(TCFManager::IsLoaded(), c.loadedAtInit) << label;

        // The prompt's answers reach only the listener of a run that waited for it.
        Internal::NativeConsentManager::InvokeAuthorizationStatusChanged(AuthorizationStatus::Denied);
        EXPECT_EQ(TCFManager::IsLoaded(), c.loadedAtInit) << label;
        // Comes after a denial on purpose: the waiting run must still be listening and load now. A
        // run that was already authorized must not load a second time, and one that was denied or
        // restricted at Init must not load at all.
        Internal::NativeConsentManager::InvokeAuthorizationStatusChanged(AuthorizationStatus::Authorized);
        const bool waited = c.atInit == AuthorizationStatus::NotDetermined;
        EXPECT_EQ(TCFManager::IsLoaded(), c.loadedAtInit || waited) << label;
        // The condition groups as (loadedAtInit || waited) ? 1 : 0. The cases after the waiting
        // one would also fail here if its listener outlived NewRun.
        EXPECT_EQ(_cmp->loads, c.loadedAtInit || waited ? 1 : 0) << label;
    }
}

// The first flow waits 5 s of unpaused time; the revisit waits 3 s whatever happens meanwhile. Both are
// run with the app paused for 2 s after their first second.
TEST_F(TCFManagerTest, TheFirstWaitLeavesOutPausedTimeAndTheRevisitCountsIt) {
    Frames(1);  // so the routine's first step counts a whole frame, as every later one does
    const RoutineHandle automatic = TCFManager::AskConsentAsync(false);
    // Pauses frames 65 to 192. Of the 448 frames, 320 are unpaused, and with the one counted
    // inside the call that makes 321, the first total above 5 s.
    const int automaticFrames = FramesUntilDone(automatic, kFramesPerSecond, 3 * kFramesPerSecond);
    // 5 s unpaused plus the 2 s paused; the first step counted the frame before the call.
    EXPECT_EQ(automaticFrames, 7 * kFramesPerSecond);
    EXPECT_EQ(TCFManager::Status(), TCFStatus::TimedOut);
    EXPECT_EQ(PrivacyLines(), std::vector<std::string>{"TCF timed out"});
    EXPECT_EQ(StatusEvents(),
              (std::vector<std::vector<Param>>{
                  {{"status", "int", "-2"}, {"value", "int", "0"}, {"type", "text", "scripted"}}}));

    _console.Clear();
    const RoutineHandle forced = TCFManager::AskConsentAsync(true);
    const int forcedFrames = FramesUntilDone(forced, kFramesPerSecond, 3 * kFramesPerSecond);
    // Ends in the first frame after more than 3 s, the pause included; silently, still loading.
    EXPECT_EQ(forcedFrames, 3 * kFramesPerSecond + 1);
    // The revisit moved the status from TimedOut back to Loading, and its own end leaves it there,
    // so an answer that comes later is not reported as one after a time-out.
    EXPECT_EQ(TCFManager::Status(), TCFStatus::Loading);
    EXPECT_TRUE(PrivacyLines().empty());
    // The recording was not restarted, so the one event is still that of the first time-out.
    EXPECT_EQ(StatusEvents().size(), 1u);
    EXPECT_EQ(_cmp->forcedShows, 0);
}

// A revisit after a time-out waits behind the loading blocker, which goes once the platform answers or
// the wait ends; a revisit with the platform answered leaves the blocker alone.
TEST_F(TCFManagerTest, TheLoadingBlockerCoversOnlyARetryAfterATimeOut) {
    TimeOut();
    // Starting from TimedOut is what makes this a retry: the status goes back to Loading and the
    // blocker appears within the call.
    const RoutineHandle retry = TCFManager::AskConsentAsync(true);
    Engine::Ref<Engine::GameObject> blocker = Core::Internal::UIElements::LoadingBlocker();
    ASSERT_TRUE(blocker);
    EXPECT_TRUE(blocker->IsActiveSelf());
    EXPECT_EQ(TCFManager::Status(), TCFStatus::Loading);
    Frames(kFramesPerSecond);
    EXPECT_TRUE(blocker->IsActiveSelf());

    _console.Clear();
    _cmp->Ready(TCFStatus::Loaded);
    // The answer itself only changes the status. Hiding the blocker and showing the dialog are
    // left to the routine's next frame.
    EXPECT_EQ(PrivacyLines(), std::vector<std::string>{"TCF status: Loaded"});
    Frames(1);
    EXPECT_FALSE(blocker->IsActiveSelf());
    EXPECT_EQ(_cmp->forcedShows, 1);
    EXPECT_EQ(TCFManager::Status(), TCFStatus::Showing);
    _cmp->OnClosed();
    Frames(1);
    EXPECT_TRUE(retry.IsDone());

    // Answered: shown inside the call, the blocker untouched.
    blocker->SetActive(true);
    // The blocker was switched on by hand, so it would be seen if the call, or the end of the
    // routine, switched it off.
    const RoutineHandle revisit = TCFManager::AskConsentAsync(true);
    EXPECT_EQ(_cmp->forcedShows, 2);
    EXPECT_TRUE(blocker->IsActiveSelf());
    _cmp->OnClosed();
    Frames(1);
    EXPECT_TRUE(revisit.IsDone());
    EXPECT_TRUE(blocker->IsActiveSelf());

    // A retry the platform never answers: the blocker goes when the 3 s are over.
    NewRun();
    TimeOut();
    const RoutineHandle unanswered = TCFManager::AskConsentAsync(true);
    // Fetched again after the new run instead of relying on the earlier reference.
    blocker = Core::Internal::UIElements::LoadingBlocker();
    EXPECT_TRUE(blocker->IsActiveSelf());
    FramesUntilDone(unanswered);
    EXPECT_FALSE(blocker->IsActiveSelf());
}

// A build whose resources name no loading blocker still retries: the screen is just not covered.
TEST_F(TCFManagerTest, ARetryWithoutALoadingBlockerStillShowsTheDialog) {
    // Points resource lookups at the test's own folder, which has no loading blocker. The resets
    // that follow drop what was already loaded, or the old blocker would still be found.
    Engine::ResourcePath::SetAssetsFolder(_folder);
    Core::ResourceData::ResetForTests();
    Core::Internal::UIElements::ResetForTests();
    Engine::Resources::UnloadAll();
    TimeOut();
    _console.Clear();
    const RoutineHandle retry = TCFManager::AskConsentAsync(true);
    EXPECT_EQ(TCFManager::Status(), TCFStatus::Loading);
    std::vector<std::string> errors;
    for (const std::string& line : _console.ErrorLines()) {
        // Compares just the fixed start of the message, since the rest depends on why the lookup
        // failed.
        if (line.rfind("OSTREL/PRV: Loading blocker unavailable: ", 0) == 0) errors.push_back(line);
    }
    EXPECT_EQ(errors.size(), 1u);
    // Remembered so that the end of the test can show that the later steps, where a blocker would
    // be hidden, log no further error.
    const std::size_t errorCount = _console.ErrorLines().size();
    _cmp->Ready(TCFStatus::Loaded);
    Frames(1);
    EXPECT_EQ(_cmp->forcedShows, 1);
    _cmp->OnClosed();
    Frames(1);
    EXPECT_TRUE(retry.IsDone());
    EXPECT_EQ(_console.ErrorLines().size(), errorCount);
}

// An answer that comes after the first flow timed out still replaces TimedOut, and a revisit acts on it.
TEST_F(TCFManagerTest, ALateAnswerReplacesTheTimeOut) {
    const struct {
        TCFStatus answer;
        const char* warning;
        bool event;
        bool revisitShows;
    } cases[] = {
        {TCFStatus::Loaded, "TCF loaded after timeout, status: Loaded", false, true},
        {TCFStatus::Completed, "TCF loaded after timeout, status: Completed", false, true},
        {TCFStatus::NotNeeded, "TCF loaded after timeout, status: NotNeeded", false, false},
        {TCFStatus::FailedToLoad, "TCF failed to load after timeout", true, false},
    };
    for (const auto& c : cases) {
        NewRun();
        TimeOut();
        // Drops the event of the time-out itself, so the count below covers only what the late
        // answer sends.
        Analytics::StartRecordingForTests();
        _console.Clear();
        // A failure has its own callback with a reason, which is logged as a second warning after
        // the one about the lateness.
        if (c.answer == TCFStatus::FailedToLoad) {
            _cmp->OnLoadFailed("unknown");
        } else {
            _cmp->Ready(c.answer);
        }
        const std::string label = System::Enum::ToString(c.answer);
        EXPECT_EQ(TCFManager::Status(), c.answer) << label;
        std::vector<std::string> warnings = PrivacyWarnings();
        if (c.answer == TCFStatus::FailedToLoad) {
            EXPECT_EQ(warnings, (std::vector<std::string>{"TCF failed to load after timeout",
                                                          "TCF error on load: unknown"}))
                << label;
        } else {
            EXPECT_EQ(warnings, std::vector<std::string>{c.warning}) << label;
        }
        EXPECT_EQ(StatusEvents().size(), c.event ? 1u : 0u) << label;

        _console.Clear();
        const RoutineHandle revisit = TCFManager::AskConsentAsync(true);
        // A late Completed still opens the dialog, because a revisit is there to change an earlier
        // choice. After NotNeeded or FailedToLoad the call ends at once and does not load again,
        // unlike a revisit after TimedOut.
        EXPECT_EQ(_cmp->forcedShows, c.revisitShows ? 1 : 0) << label;
        EXPECT_EQ(revisit.IsDone(), !c.revisitShows) << label;
        if (!c.revisitShows) {
            EXPECT_EQ(PrivacyLines(), std::vector<std::string>{"TCF not loaded: " + label}) << label;
        }
    }
}

// Every occasion's "tcf_status": names, kinds and values of its parameters, in order.
TEST_F(TCFManagerTest, EachStepSendsItsStatusEvent) {
    using Steps = std::function<void(TCFManagerTest&)>;
    const struct {
        const char* label;
        Steps before;  // not recorded
        Steps occasion;
        std::vector<std::vector<Param>> events;
    } cases[] = {
        {"a successful load",
         [](TCFManagerTest&) { TCFManager::LoadCMP(); },
         [](TCFManagerTest& t) { t._cmp->Ready(TCFStatus::Loaded); },
         {}},
        {"a failed load",
         [](TCFManagerTest&) { TCFManager::LoadCMP(); },
         [](TCFManagerTest& t) { t._cmp->OnLoadFailed("unknown"); },
         {{{"status", "int", "-1"}, {"value", "int", "0"}, {"type", "text", "scripted"}}}},
        {"a time-out",
         [](TCFManagerTest&) {},
         [](TCFManagerTest& t) { t.TimeOut(); },
         {{{"status", "int", "-2"}, {"value", "int", "0"}, {"type", "text", "scripted"}}}},
        {"an automatic show after a second",
         [](TCFManagerTest& t) {
             // The frame before the flow gives its first step a full 1/64 s to count, which the
             // duration below relies on.
             TCFManager::LoadCMP();
             t.Frames(1);
         },
         [](TCFManagerTest& t) {
             TCFManager::AskConsentAsync(false);
             t.Frames(kFramesPerSecond);
             t._cmp->Ready(TCFStatus::Loaded);
             // This frame finds the answer before adding its own time, so the duration is 65
             // frames, not 66.
             t.Frames(1);
         },
         // The first step counts the frame before the call, then the 64 frames of waiting.
         {{{"status", "int", "3"},
           {"value", "int", "0"},
           {"type", "text", "scripted"},
           {"dur", "float", std::to_string(65.0f / 64.0f)},
           {"reason", "text", "auto"}}}},
        {"an automatic close",
         [](TCFManagerTest& t) {
             TCFManager::AskConsentAsync(false);
             t._cmp->Ready(TCFStatus::Loaded);
             t.Frames(1);
         },
         [](TCFManagerTest& t) { t._cmp->OnClosed(); },
         {Closing(0)}},
        {"a forced show on an install shown twice",
         [](TCFManagerTest& t) {
             // Stored before the load, so the event must report the count of the install, 2, and
             // not a count of this run.
             PlayerPrefs::SetInt(TCFManager::SHOW_COUNT_KEY, 2);
             TCFManager::LoadCMP();
             t._cmp->Ready(TCFStatus::Completed);
         },
         [](TCFManagerTest&) { TCFManager::AskConsentAsync(true); },
         {{{"status", "int", "3"},
           {"value", "int", "2"},
           {"type", "text", "scripted"},
           {"dur", "float", std::to_string(0.0f)},
           {"reason", "text", "forced"}}}},
        {"a forced close",
         [](TCFManagerTest& t) {
             PlayerPrefs::SetInt(TCFManager::SHOW_COUNT_KEY, 1);
             TCFManager::LoadCMP();
             t._cmp->Ready(TCFStatus::Completed);
             // Shows the dialog within the call, since the platform has answered. Its show event
             // belongs to the preparation and is not recorded.
             TCFManager::AskConsentAsync(true);
         },
         [](TCFManagerTest& t) { t._cmp->OnClosed(); },
         {Closing(1)}},
    };
    for (const auto& c : cases) {
        // The store is not cleared between cases, so their order counts. No case before the
        // automatic close closes a notice, which is why they expect 0; those after it set the
        // count they need.
        NewRun();
        c.before(*this);
        // Separates preparation from occasion: events sent by the first step are discarded here.
        Analytics::StartRecordingForTests();
        c.occasion(*this);
        EXPECT_EQ(StatusEvents(), c.events) << c.label;
    }
}

// Every close counts once, the revisit's too; the count survives the run and ends the loader hold.
TEST_F(TCFManagerTest, TheShowCountRisesOncePerClose) {
    EXPECT_TRUE(TCFManager::LoaderHoldRequired());
    CompleteAutomatically();
    EXPECT_EQ(TCFManager::GetShowCount(), 1);
    EXPECT_TRUE(TCFManager::HasBeenShownBefore());

    const RoutineHandle revisit = TCFManager::AskConsentAsync(true);
    // Frames spent with the dialog open must not raise the count.
    Frames(5);
    EXPECT_EQ(TCFManager::GetShowCount(), 1);
    _cmp->OnClosed();
    Frames(1);
    EXPECT_TRUE(revisit.IsDone());
    EXPECT_EQ(TCFManager::GetShowCount(), 2);
    // The count is already 2, but the event carries the 1 it held before this close.
    EXPECT_EQ(StatusEvents().back(), Closing(1));

    NewRun();
    EXPECT_EQ(TCFManager::GetShowCount(), 2);
    TCFManager::AskConsentAsync(false);
    EXPECT_EQ(TCFManager::Status(), TCFStatus::Loading);
    // The platform is still loading, which would hold the loader on a new install. The count of 2
    // from the earlier run is what releases it.
    EXPECT_FALSE(TCFManager::LoaderHoldRequired());
}

// The platform's dialog counts as answered when it closes, not when it is shown; the revisit's
// preferences store nothing. The close sends its event, then stores the status, then counts.
TEST_F(TCFManagerTest, TCFHandledIsStoredWhenTheFirstDialogClosesNeverWhenShownOrRevisited) {
    std::vector<std::string> sequence;
    // Notes for each written key how many status events had been sent by then, which puts writes
    // and events into one common order.
    PlayerPrefs::SetWriteObserver([&](std::string_view key) {
        sequence.push_back(std::string(key) + " after " + std::to_string(StatusEvents().size()) + " events");
    });
    const RoutineHandle routine = TCFManager::AskConsentAsync(false);
    _cmp->Ready(TCFStatus::Loaded);
    Frames(1);
    EXPECT_EQ(_cmp->shows, 1);
    EXPECT_FALSE(GdprStatusStored());
    // Showing has sent its event but written nothing, so the first write seen below must come from
    // the close.
    EXPECT_TRUE(sequence.empty());

    _cmp->OnClosed();
    EXPECT_EQ(GdprManager::GetStatus(), ConsentStatus::TCFHandled);
    // Checks the raw number as well as the enum, because installs keep the number: renumbering the
    // enum would change the meaning of stored answers.
    EXPECT_EQ(PlayerPrefs::GetInt(GdprManager::GDPR_STATUS_KEY, 0), 2);
    // Stops the test before front and back are called on a list that is too short.
    ASSERT_GE(sequence.size(), 2u);
    // The two events are the show and the close, so the close had already been reported when the
    // status was written. The count follows as the last write.
    EXPECT_EQ(sequence.front(), std::string(GdprManager::GDPR_STATUS_KEY) + " after 2 events");
    EXPECT_EQ(sequence.back(), std::string(TCFManager::SHOW_COUNT_KEY) + " after 2 events");
    Frames(1);
    EXPECT_TRUE(routine.IsDone());

    // A revisit with the status changed meanwhile (the own popup's answer, say) keeps that status.
    GdprManager::SetStatus(ConsentStatus::Denied);
    // Drops the write that SetStatus has just made, leaving only what the revisit writes.
    sequence.clear();
    // Shows within the call and sends the third event; the close sends the fourth. That is why the
    // one write below comes after 4 events.
    TCFManager::AskConsentAsync(true);
    _cmp->OnClosed();
    EXPECT_EQ(GdprManager::GetStatus(), ConsentStatus::Denied);
    EXPECT_EQ(sequence,
              std::vector<std::string>{std::string(TCFManager::SHOW_COUNT_KEY) + " after 4 events"});

    // The platform presents its notice by itself; closed before any flow showed it, it is recorded too.
    PlayerPrefs::DeleteKey(GdprManager::GDPR_STATUS_KEY);
    NewRun();
    TCFManager::LoadCMP();
    _cmp->Ready(TCFStatus::Loaded);
    // Reports a notice that the manager did not ask for, which is why the count of shows stays 0
    // at the end although the close is recorded in full.
    _cmp->OnShown();
    _cmp->OnClosed();
    EXPECT_EQ(GdprManager::GetStatus(), ConsentStatus::TCFHandled);
    // The third close on this store, after the automatic one and the revisit.
    EXPECT_EQ(TCFManager::GetShowCount(), 3);
    EXPECT_EQ(TCFManager::Status(), TCFStatus::Completed);
    EXPECT_EQ(_cmp->shows, 0);
}

// A run that ends while the notice is open leaves no trace of an answer: the next run asks again.
TEST_F(TCFManagerTest, ARunEndedDuringTheNoticeKeepsTheStoredStatus) {
    GdprManager::SetStatus(ConsentStatus::Denied);
    TCFManager::AskConsentAsync(false);
    _cmp->Ready(TCFStatus::Loaded);
    Frames(1);
    ASSERT_EQ(_cmp->shows, 1);

    // Replaces the run without OnClosed, as if the app had been killed with the notice open.
    NewRun();
    EXPECT_EQ(GdprManager::GetStatus(), ConsentStatus::Denied);
    EXPECT_EQ(TCFManager::GetShowCount(), 0);
    EXPECT_FALSE(TCFManager::HasBeenShownBefore());
    const RoutineHandle again = TCFManager::AskConsentAsync(false);
    EXPECT_TRUE(TCFManager::LoaderHoldRequired());
    _cmp->Ready(TCFStatus::Loaded);
    Frames(1);
    // Counts the new platform object, so 1 means that this run showed the notice again.
    EXPECT_EQ(_cmp->shows, 1);
    EXPECT_FALSE(again.IsDone());
}

// The loader waits on the platform only while it has not answered, and never on an install where the
// dialog was completed.
TEST_F(TCFManagerTest, TheLoaderIsHeldOnlyWhileThePlatformLoadsOnANewInstall) {
    const struct {
        const char* label;
        std::function<void(TCFManagerTest&)> reach;
        bool holdNew;
    } cases[] = {
        {"not loaded", [](TCFManagerTest&) {}, true},
        {"loaded, no answer", [](TCFManagerTest&) { TCFManager::LoadCMP(); }, true},
        {"loading in the flow", [](TCFManagerTest&) { TCFManager::AskConsentAsync(false); }, true},
        {"to be shown",
         [](TCFManagerTest& t) {
             TCFManager::LoadCMP();
             t._cmp->Ready(TCFStatus::Loaded);
         },
         false},
        {"not needed",
         [](TCFManagerTest& t) {
             TCFManager::LoadCMP();
             t._cmp->Ready(TCFStatus::NotNeeded);
         },
         false},
        {"failed",
         [](TCFManagerTest& t) {
             TCFManager::LoadCMP();
             t._cmp->OnLoadFailed("unknown");
         },
         false},
        {"timed out", [](TCFManagerTest& t) { t.TimeOut(); }, false},
    };
    // The second pass repeats the states on an install where the dialog was completed, and there
    // the hold is never expected. A time-out also releases the loader, although the platform has
    // not answered.
    for (const bool shownBefore : {false, true}) {
        for (const auto& c : cases) {
            NewRun();
            // Set after NewRun and before the state is reached, and set for false too, so that
            // neither pass depends on what the one before left behind.
            TCFManager::SetHasBeenShownBeforeForTests(shownBefore);
            c.reach(*this);
            // For example, "loaded, no answer" expects a hold on a new install and none once shown
            // before, while "failed" expects none in either pass.
            EXPECT_EQ(TCFManager::LoaderHoldRequired(), c.holdNew && !shownBefore)
                << c.label << (shownBefore ? ", shown before" : "");
        }
    }
}

// Vendor consent reaches every listener, one failing listener notwithstanding.
TEST_F(TCFManagerTest, ConsentListenersAreEachGuarded) {
    std::vector<std::string> heard;
    // The throwing listener is added first, so the recorder below hears the change only if the
    // exception is stopped on the way.
    TCFManager::AddConsentChangeListener(
        TCFManager::ConsentListener([](TCFVendorConsentStatus, TCFVendorConsentStatus) {
            throw System::InvalidOperationException("listener");
        }));
    // Kept as a named object because the same listener has to be passed again to remove it.
    const TCFManager::ConsentListener recorder(
        [&](TCFVendorConsentStatus ad, TCFVendorConsentStatus analytics) {
            heard.push_back(System::Enum::ToString(ad) + "," + System::Enum::ToString(analytics));
        });
    TCFManager::AddConsentChangeListener(recorder);
    TCFManager::RaiseConsentChanged(TCFVendorConsentStatus::Accepted, TCFVendorConsentStatus::Denied);
    EXPECT_EQ(heard, std::vector<std::string>{"Accepted,Denied"});
    TCFManager::RemoveConsentChangeListener(recorder);
    // The throwing listener is still registered, so its exception must be contained here too,
    // while the removed recorder hears nothing.
    TCFManager::RaiseConsentChanged(TCFVendorConsentStatus::Denied, TCFVendorConsentStatus::Denied);
    EXPECT_EQ(heard.size(), 1u);
}

// A stored count that is not a number of closes (another type, or the top of the range) neither
// crashes nor wraps.
TEST_F(TCFManagerTest, ABadStoredCountReadsSafely) {
    // A text under a key that is read as a number counts as 0, so the install is treated as new
    // and the loader is held.
    PlayerPrefs::SetString(TCFManager::SHOW_COUNT_KEY, "many");
    EXPECT_EQ(TCFManager::GetShowCount(), 0);
    EXPECT_TRUE(TCFManager::LoaderHoldRequired());
    // The close replaces the text with the number 1, so the bad value lasts no longer than the
    // first completed dialog.
    CompleteAutomatically();
    EXPECT_EQ(TCFManager::GetShowCount(), 1);

    NewRun();
    PlayerPrefs::SetInt(TCFManager::SHOW_COUNT_KEY, std::numeric_limits<std::int32_t>::max());
    CompleteAutomatically();
    // The count stays at the top of the range instead of rising. One more would overflow the
    // 32-bit value, and a wrapped negative count could make the dialog look as if it had never
    // been shown.
    EXPECT_EQ(TCFManager::GetShowCount(), std::numeric_limits<std::int32_t>::max());
    EXPECT_TRUE(TCFManager::HasBeenShownBefore());
}

}  // namespace
}  // namespace Zorv::Ostrel::Privacy
