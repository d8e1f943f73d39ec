/*
 * Drives the consent facade against a scripted platform object and checks what listeners hear,
 * which id ends up stored and what reaches the console. The fixture gives each test an empty
 * listener chain, an empty instance slot and its own preferences folder. Most tests then install a
 * ScriptedConsent, set its fields and call the static facade, while the placeholder tests leave
 * the slot alone or build the placeholder directly. Where a prompt is involved, the callback
 * handed over by Init waits in the script until Answer passes the status back through the manager
 * to its listeners.
 */
#include "sdk/privacy/NativeConsentManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "engine/testing/TestFolder.h"
#include "sdk/core/Log.h"
#include "sdk/core/ReflectionHelper.h"
#include "sdk/privacy/NativeConsentPlaceholder.h"
#include "sdk/privacy/PrivacyManager.h"

namespace Zorv::Ostrel::Privacy::Internal {
namespace {

using Engine::Console;
using Engine::PlayerPrefs;

// A platform whose answers the test sets: the status, whether a prompt is still to come (the prompt's
// callback is kept until the test answers it), the flow flag and the id it reports.
class ScriptedConsent : public BaseNativeConsent {
public:
    AuthorizationStatus status = AuthorizationStatus::NotDetermined;
    bool promptRequired = false;
    // With these defaults the status is NotDetermined but the flow is over, so the loader is not
    // held; a test that wants the hold has to set this to false.
    bool flowCompleted = true;
    std::string advertisingId = "ad-id";
    bool trackingEnabled = true;
    std::string error;
    int adIdRequests = 0;
    int optIns = 0;
    int settingsOpened = 0;
    std::vector<int> conversionValues;

    AuthorizationStatus GetAuthorizationStatus() override { return status; }
    bool FlowCompleted() override { return flowCompleted; }
    // Calls back before returning, so a test can check the stored id on the line after the call
    // that set off the fetch.
    void GetAdIdAsync(AdIdCallback callback) override {
        ++adIdRequests;
        callback(advertisingId, trackingEnabled, error);
    }
    void UpdateConversionValue(int value) override { conversionValues.push_back(value); }
    bool PromptRequired() override { return promptRequired; }
    // Holds a single callback: a second opt-in before the answer replaces the first. The counter
    // lets a test see how often the prompt was opened.
    void NativeConsentOptIn(StatusCallback callback) override {
        ++optIns;
        _pendingAnswer = std::move(callback);
    }
    void OpenSettings() override { ++settingsOpened; }

    // The user answers the open prompt.
    void Answer(AuthorizationStatus answer) {
        // Status and prompt flag change before the callback runs, so a listener that queries the
        // manager, or registers another listener, during the answer already sees the final state.
        status = answer;
        promptRequired = false;
        // On failure this leaves Answer alone, not the calling test, and the two fields above are
        // already changed.
        ASSERT_FALSE(_pendingAnswer.IsNull());
        // Taken out and cleared before the call, so a callback that opens a new prompt does not
        // have its pending answer wiped afterwards. A second Answer without a new opt-in fails the
        // assertion above.
        StatusCallback callback = std::move(_pendingAnswer);
        _pendingAnswer = {};
        callback(answer);
    }

private:
    StatusCallback _pendingAnswer;
};

// Records every status it is told.
struct StatusRecorder {
    std::vector<AuthorizationStatus> heard;
    void Hear(AuthorizationStatus status) { heard.push_back(status); }
    // The listener points at this recorder, which has to outlive any chain that may still call it.
    // Listeners from separate calls on one recorder have to compare equal, since the removal test
    // passes a newly built one.
    NativeConsentManager::StatusListener Listener() {
        return NativeConsentManager::StatusListener(this, &StatusRecorder::Hear);
    }
};

class NativeConsentManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = Engine::Testing::FreshTestFolder("native_consent_test");
        PlayerPrefs::Open(_folder.string());
        Core::Log::ResetForTests();
        // The fetch line is written at Info level, so a stricter rate would leave AdsLines empty.
        Core::Log::SetLogRate(Core::LogLevel::Info);
        Core::Internal::ReflectionHelper::ResetForTests();
        NativeConsentManager::ResetForTests();
        // Last, so that nothing logged by the steps above counts as output of the test.
        _console.Clear();
    }
    void TearDown() override {
        // Drops the chain and the scripted platform, so neither carries over into the next test.
        NativeConsentManager::ResetForTests();
        Core::Internal::ReflectionHelper::ResetForTests();
        Core::Log::ResetForTests();
        PlayerPrefs::Close();
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    ScriptedConsent& InstallScripted() {
        auto scripted = std::make_unique<ScriptedConsent>();
        // Taken before the move, because the local pointer is null afterwards. The reference holds
        // until the manager's slot is replaced or reset.
        ScriptedConsent& reference = *scripted;
        NativeConsentManager::SetInstanceForTests(std::move(scripted));
        return reference;
    }

    // The "ADS" lines, without the prefix and the time line.
    std::vector<std::string> AdsLines() const {
        std::vector<std::string> lines;
        const std::string prefix = "OSTREL/ADS: ";
        for (const auto& entry : _console.Entries()) {
            // Searching backwards from position 0 can match at the start alone, which makes this a
            // "starts with" test.
            if (entry.text.rfind(prefix, 0) != 0) continue;
            const std::string message = entry.text.substr(prefix.size());
            // Keeps the text up to the first line break: "OSTREL/ADS: abc\nrest" gives "abc".
            // Without a break find returns npos and substr takes the whole message.
            lines.push_back(message.substr(0, message.find('\n')));
        }
        return lines;
    }

    std::filesystem::path _folder;
    Console::Capture _console;
};

TEST_F(NativeConsentManagerTest, PlaceholderStoresTheDefaultIdAndNeverHoldsTheLoader) {
    // Nothing was installed and the locator was reset, so this first use has to fall back to the
    // placeholder.
    EXPECT_NE(dynamic_cast<NativeConsentPlaceholder*>(&NativeConsentManager::Instance()), nullptr);
    NativeConsentManager::Init();

    // The placeholder has no prompt, so the fetch ran inside Init and the id is there as soon as
    // Init returns.
    EXPECT_EQ(PrivacyManager::GetIDFA(), "default");
    EXPECT_EQ(PlayerPrefs::GetString(PrivacyManager::LAST_IDFA_KEY), "default");
    EXPECT_EQ(NativeConsentManager::GetAuthorizationStatus(), AuthorizationStatus::Authorized);
    EXPECT_FALSE(NativeConsentManager::LoaderHoldRequired());
    EXPECT_EQ(AdsLines(), (std::vector<std::string>{
                              "Advertising ID fetch: advertisingId: \"<redacted>\" | trackingEnabled: True | "
                              "errorMsg: \"\"",
                          }));
    for (const std::string& line : _console.InfoLines())
        EXPECT_EQ(line.find("\"default\""), std::string::npos);
}

TEST_F(NativeConsentManagerTest, PlaceholderBaseAnswersOptInAuthorizedAndHasNoPromptOrFlow) {
    NativeConsentPlaceholder placeholder;
    EXPECT_FALSE(placeholder.PromptRequired());
    EXPECT_TRUE(placeholder.FlowCompleted());
    StatusRecorder recorder;
    placeholder.NativeConsentOptIn(recorder.Listener());
    EXPECT_EQ(recorder.heard, (std::vector{AuthorizationStatus::Authorized}));

    // The base guards its call: a throwing callback is logged, not passed on.
    Core::Log::SetLogRate(Core::LogLevel::Error);
    // The guard belongs to the opt-in path of the base class; a listener called at registration by
    // the manager has none, as WithoutAPromptTheListenerIsCalledUnguarded shows.
    EXPECT_NO_THROW(placeholder.NativeConsentOptIn(
        BaseNativeConsent::StatusCallback([](AuthorizationStatus) { throw std::runtime_error("broken"); })));
    EXPECT_FALSE(_console.ErrorLines().empty());
}

TEST_F(NativeConsentManagerTest, WithoutAPromptAListenerRunsOnceAtRegistrationAndIsNotKept) {
    ScriptedConsent& platform = InstallScripted();
    platform.status = AuthorizationStatus::Denied;
    StatusRecorder recorder;

    NativeConsentManager::AddAuthorizationStatusChangedListener(recorder.Listener());
    EXPECT_EQ(recorder.heard, (std::vector{AuthorizationStatus::Denied}));

    // Nothing was added to the chain, so both invocations find it empty and the recorder still
    // holds the single Denied from registration.
    NativeConsentManager::InvokeAuthorizationStatusChanged(AuthorizationStatus::Authorized);
    platform.status = AuthorizationStatus::Authorized;
    NativeConsentManager::InvokeAuthorizationStatusChanged(AuthorizationStatus::Authorized);
    EXPECT_EQ(recorder.heard, (std::vector{AuthorizationStatus::Denied}));

    // A null listener does nothing, with a prompt or without one.
    EXPECT_NO_THROW(NativeConsentManager::AddAuthorizationStatusChangedListener({}));
    // With a prompt a listener is normally kept, so a null one that slipped into the chain would
    // show up in the invocation that follows.
    platform.promptRequired = true;
    NativeConsentManager::AddAuthorizationStatusChangedListener({});
    EXPECT_NO_THROW(NativeConsentManager::InvokeAuthorizationStatusChanged(AuthorizationStatus::Denied));
}

TEST_F(NativeConsentManagerTest, WithoutAPromptTheListenerIsCalledUnguarded) {
    InstallScripted().status = AuthorizationStatus::Authorized;
    const NativeConsentManager::StatusListener throwing(
        [](AuthorizationStatus) { throw std::runtime_error("listener failed"); });
    EXPECT_THROW(NativeConsentManager::AddAuthorizationStatusChangedListener(throwing), std::runtime_error);
}

TEST_F(NativeConsentManagerTest, WithAPromptListenersAreKeptAndToldTheAnswer) {
    const AuthorizationStatus answers[] = {AuthorizationStatus::Authorized, AuthorizationStatus::Denied,
                                           AuthorizationStatus::Restricted};
    for (const AuthorizationStatus answer : answers) {
        // The recorders of the previous round are gone, but the chain still points at them; it has
        // to be emptied before anything can invoke it.
        NativeConsentManager::ResetForTests();
        // Clears what the previous round stored, since each round expects the same id.
        PlayerPrefs::DeleteAll();
        ScriptedConsent& platform = InstallScripted();
        platform.promptRequired = true;
        platform.flowCompleted = false;
        platform.advertisingId = "6f1e2c3a-0000-4000-8000-00000000abcd";

        NativeConsentManager::Init();
        EXPECT_EQ(platform.optIns, 1);
        EXPECT_EQ(platform.adIdRequests, 0) << "the id waits for the answer";
        StatusRecorder first;
        StatusRecorder second;
        // Added while the prompt is open, after Init has already asked for it: the chain is read
        // when the answer comes, so late additions still hear it.
        NativeConsentManager::AddAuthorizationStatusChangedListener(first.Listener());
        NativeConsentManager::AddAuthorizationStatusChangedListener(second.Listener());
        EXPECT_TRUE(first.heard.empty());
        EXPECT_TRUE(NativeConsentManager::LoaderHoldRequired());

        // Set before the answer, as for a platform whose flow is over by the time it reports the
        // status.
        platform.flowCompleted = true;
        // One call runs the whole path: the callback given by Init invokes the chain, which tells
        // both recorders and lets Init's own listener request the id.
        platform.Answer(answer);
        EXPECT_EQ(first.heard, (std::vector{answer}));
        EXPECT_EQ(second.heard, (std::vector{answer}));
        EXPECT_EQ(platform.adIdRequests, 1);
        EXPECT_EQ(PrivacyManager::GetIDFA(), "6f1e2c3a-0000-4000-8000-00000000abcd");
        EXPECT_FALSE(NativeConsentManager::LoaderHoldRequired());

        // Once answered there is no prompt left: a late listener hears the status at once.
        StatusRecorder late;
        // Answer cleared promptRequired, so this registration takes the direct branch, although
        // the listeners added earlier are still in the chain.
        NativeConsentManager::AddAuthorizationStatusChangedListener(late.Listener());
        EXPECT_EQ(late.heard, (std::vector{answer}));
    }
}

TEST_F(NativeConsentManagerTest, ARemovedListenerIsNotToldTheAnswer) {
    ScriptedConsent& platform = InstallScripted();
    platform.promptRequired = true;
    NativeConsentManager::Init();
    StatusRecorder kept;
    StatusRecorder removed;
    NativeConsentManager::AddAuthorizationStatusChangedListener(kept.Listener());
    NativeConsentManager::AddAuthorizationStatusChangedListener(removed.Listener());
    // Built anew, not the object that was added: removal goes by what the listener is bound to.
    NativeConsentManager::RemoveAuthorizationStatusChangedListener(removed.Listener());
    platform.Answer(AuthorizationStatus::Denied);
    EXPECT_EQ(kept.heard, (std::vector{AuthorizationStatus::Denied}));
    EXPECT_TRUE(removed.heard.empty());
}

// Covers the four statuses with the flow running and completed; of the eight pairs, NotDetermined
// with a running flow is the one that holds the loader.
TEST_F(NativeConsentManagerTest, LoaderHoldRequiredOnlyWhileUndeterminedAndTheFlowRuns) {
    const struct {
        AuthorizationStatus status;
        bool flowCompleted;
        bool hold;
    } cases[] = {
        {AuthorizationStatus::NotDetermined, false, true}, {AuthorizationStatus::NotDetermined, true, false},
        {AuthorizationStatus::Restricted, false, false},   {AuthorizationStatus::Restricted, true, false},
        {AuthorizationStatus::Denied, false, false},       {AuthorizationStatus::Denied, true, false},
        {AuthorizationStatus::Authorized, false, false},   {AuthorizationStatus::Authorized, true, false},
    };
    ScriptedConsent& platform = InstallScripted();
    for (const auto& c : cases) {
        platform.status = c.status;
        platform.flowCompleted = c.flowCompleted;
        EXPECT_EQ(NativeConsentManager::LoaderHoldRequired(), c.hold)
            << static_cast<int>(c.status) << " flowCompleted " << c.flowCompleted;
    }
}

// The silent "ADS" line for each kind of report, and what stays stored after it.
TEST_F(NativeConsentManagerTest, TheFetchLineHidesTheIdAndOnlyANonEmptyIdIsStored) {
    const struct {
        const char* label;
        const char* id;
        bool trackingEnabled;
        const char* error;
        const char* line;
        const char* storedAfter;  // "OST.LastIDFA" when "previous-id" was stored before
    } cases[] = {
        {"an id", "4d2f9b8e-1c3a-4e5f-9a7b-0123456789ab", true, "",
         "Advertising ID fetch: advertisingId: \"<redacted>\" | trackingEnabled: True | errorMsg: \"\"",
         "4d2f9b8e-1c3a-4e5f-9a7b-0123456789ab"},
        {"an empty id", "", false, "",
         "Advertising ID fetch: advertisingId: \"\" | trackingEnabled: False | errorMsg: \"\"",
         "previous-id"},
        {"an error", "", false, "Advertising id unavailable",
         "Advertising ID fetch: advertisingId: \"\" | trackingEnabled: False | errorMsg: \"Advertising id "
         "unavailable\"",
         "previous-id"},
        {"the all-zero id while not tracking", "00000000-0000-0000-0000-000000000000", false, "",
         "Advertising ID fetch: advertisingId: \"<redacted>\" | trackingEnabled: False | errorMsg: \"\"",
         "00000000-0000-0000-0000-000000000000"},
    };
    for (const auto& c : cases) {
        // Gives each case a known earlier id, so an untouched store shows up as "previous-id". The
        // console is cleared after this, leaving one fetch line to compare.
        PrivacyManager::SetIDFA("previous-id");
        _console.Clear();
        NativeConsentManager::HandleAdvertisingIdentifierCallback(c.id, c.trackingEnabled, c.error);
        EXPECT_EQ(AdsLines(), (std::vector<std::string>{c.line})) << c.label;
        // The last case is stored even though tracking is off: what counts is that the id is not
        // empty.
        EXPECT_EQ(PrivacyManager::GetIDFA(), c.storedAfter) << c.label;
        // Searching for an empty string succeeds at position 0 in every text, so the check below
        // would fail for cases without an id.
        if (std::string(c.id).size() > 0) {
            // Looks through all captured entries, not just the "ADS" lines, so the id may not leak
            // through another message either.
            for (const auto& entry : _console.Entries())
                EXPECT_EQ(entry.text.find(c.id), std::string::npos) << c.label;
        }
    }
}

TEST_F(NativeConsentManagerTest, TheFetchLineIsWrittenAtInfoLevelOnly) {
    Core::Log::SetLogRate(Core::LogLevel::Error);
    NativeConsentManager::HandleAdvertisingIdentifierCallback("some-id", true, "");
    EXPECT_TRUE(AdsLines().empty());
    // Storing the id does not depend on the log level that suppressed the line.
    EXPECT_EQ(PrivacyManager::GetIDFA(), "some-id");
}

TEST_F(NativeConsentManagerTest, SettingsOpenOnlyWhenNotAuthorizedAndConversionValuesPassThrough) {
    ScriptedConsent& platform = InstallScripted();
    const struct {
        AuthorizationStatus status;
        int opened;
    } cases[] = {{AuthorizationStatus::NotDetermined, 1},
                 {AuthorizationStatus::Restricted, 1},
                 {AuthorizationStatus::Denied, 1},
                 {AuthorizationStatus::Authorized, 0}};
    for (const auto& c : cases) {
        // The counter adds up across calls, so it starts from zero for each status.
        platform.settingsOpened = 0;
        platform.status = c.status;
        NativeConsentManager::OpenSettingsIfDeclined();
        EXPECT_EQ(platform.settingsOpened, c.opened) << static_cast<int>(c.status);
    }
    NativeConsentManager::UpdateConversionValue(7);
    NativeConsentManager::UpdateConversionValue(9);
    // Both values arrive unchanged and in call order.
    EXPECT_EQ(platform.conversionValues, (std::vector{7, 9}));
}

}  // namespace
}  // namespace Zorv::Ostrel::Privacy::Internal
