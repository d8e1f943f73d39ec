/*
 * Checks the tracking authorization from the outside: through its public calls, the prompt's
 * buttons, the state file and the console. Most tests set a status or answer a prompt, step the
 * frames and compare what the callbacks heard. Restart stands for a new run of the app, so
 * whatever is still known after it must have come from the data folder. Several tests also check
 * that nothing is heard before the frame is stepped, which holds the one-frame delay in place.
 */
#include "sdks/consent/TrackingAuthorization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/host/ScenePath.h"
#include "engine/ui/widgets/UiButton.h"
#include "runtime/Guid.h"
#include "sdks/consent/TrackingAuthorizationFixture.h"

namespace Sdks::Consent {
namespace {

using Control = TrackingAuthorization::TestControl;

struct IdAnswer {
    std::string id;
    bool trackingEnabled = false;
    std::string error;
};

class TrackingAuthorizationTest : public TrackingAuthorizationFixture {
protected:
    // Asks for the status; the answers land in `heard`.
    void Request() {
        // Every call appends to the same list, so its length tells how many answers came and a
        // repeated answer shows up as an extra entry.
        TrackingAuthorization::RequestAuthorization(
            [this](TrackingStatus status) { heard.push_back(status); });
    }
    // Asks for the id and returns its answer after exactly one frame (nullopt: none came).
    std::optional<IdAnswer> FetchId() {
        std::optional<IdAnswer> answer;
        TrackingAuthorization::GetAdvertisingId(
            [&answer](const std::string& id, bool trackingEnabled, const std::string& error) {
                // Writes to a local of FetchId, so the answer has to arrive in the frame stepped
                // below, before the function returns.
                answer = IdAnswer{id, trackingEnabled, error};
            });
        EXPECT_FALSE(answer.has_value()) << "answered inside the call";
        Frames(1);
        return answer;
    }
    static void Press(const char* path) {
        Engine::Ref<Engine::GameObject> object = Engine::ScenePath::FindActive(path);
        // A fatal assertion returns only from Press; the calling test is marked as failed but
        // carries on.
        ASSERT_TRUE(object) << path;
        object->GetComponent<Engine::UiButton>()->Press();
    }
    static bool IsLowerCaseGuid(const std::string& text) {
        System::Guid parsed;
        // Parsing alone would accept upper case, so the text must also equal its own lower-case
        // rendering. ZERO_ID is a well-formed GUID too and has to be excluded separately.
        return System::Guid::TryParseExact(text, "D", parsed) && parsed.ToString("D") == text &&
               text != TrackingAuthorization::ZERO_ID;
    }
    std::vector<std::string> CorruptCopies() const {
        std::vector<std::string> names;
        // Needs the consent folder to exist, since the iterator throws on a missing directory.
        for (const auto& entry : std::filesystem::directory_iterator(StatePath().parent_path())) {
            const std::string name = entry.path().filename().string();
            // A search limited to position 0, which makes this a test for the prefix.
            if (name.rfind("tracking.json.corrupt-", 0) == 0) names.push_back(name);
        }
        return names;
    }

    std::vector<TrackingStatus> heard;
};

TEST_F(TrackingAuthorizationTest, AFreshInstallIsUndeterminedAndStoresNothing) {
    EXPECT_EQ(TrackingAuthorization::Status(), TrackingStatus::NotDetermined);
    EXPECT_FALSE(TrackingAuthorization::PromptOpen());
    // Reading the status must not create the file; only storing one does.
    EXPECT_FALSE(std::filesystem::exists(StatePath()));
}

TEST_F(TrackingAuthorizationTest, StatusesAreKeptInTheDataFolderByNumber) {
    // The numbers are written out instead of cast from the enum, so renumbering the enum, which
    // would misread files already stored, fails here.
    const struct {
        TrackingStatus status;
        int stored;
    } cases[] = {{TrackingStatus::NotDetermined, 0},
                 {TrackingStatus::Restricted, 1},
                 {TrackingStatus::Denied, 2},
                 {TrackingStatus::Authorized, 3}};
    for (const auto& c : cases) {
        Control::SetStatus(c.status);
        const nlohmann::json stored = nlohmann::json::parse(ReadFile(StatePath()));
        EXPECT_EQ(stored.at("status"), c.stored);
        EXPECT_FALSE(std::filesystem::exists(StatePath().string() + ".tmp"));
        // Drops the status held in memory, so the next read has to come from the file.
        Restart();
        EXPECT_EQ(TrackingAuthorization::Status(), c.status) << c.stored;
    }
    // The console is not cleared between the cases, so this covers all four stores and reads.
    EXPECT_TRUE(_console.WarningLines().empty());
}

// Each button of the prompt: the answer reaches the callback in the next frame, is stored, and closes the
// prompt; the install is then never prompted again, in this run or the next.
TEST_F(TrackingAuthorizationTest, ThePromptIsAnsweredOncePerInstall) {
    const struct {
        const char* button;
        TrackingStatus answer;
    } cases[] = {{"TrackingPrompt/Allow", TrackingStatus::Authorized},
                 {"TrackingPrompt/AskNotToTrack", TrackingStatus::Denied}};
    for (const auto& c : cases) {
        // Forgets the first case's answer in memory, and the next line removes it on disk; with
        // either left, the second case would find Authorized and no prompt would open.
        Restart();
        std::filesystem::remove_all(_folder);
        heard.clear();

        Request();
        EXPECT_TRUE(TrackingAuthorization::PromptOpen()) << c.button;
        Frames(3);
        EXPECT_TRUE(heard.empty()) << "waits for the user";
        Press(c.button);
        EXPECT_FALSE(TrackingAuthorization::PromptOpen());
        // The status changes within the click, while the callback waits for the next frame.
        EXPECT_EQ(TrackingAuthorization::Status(), c.answer);
        EXPECT_TRUE(heard.empty()) << "not inside the click";
        Frames(1);
        EXPECT_EQ(heard, (std::vector{c.answer})) << c.button;
        // Looked up only after a frame has passed: PromptOpen turns false within the click, but
        // the objects go at the end of the frame.
        EXPECT_FALSE(Engine::ScenePath::FindActive("TrackingPrompt/Allow")) << "closed at the frame's end";

        Request();
        EXPECT_FALSE(TrackingAuthorization::PromptOpen());
        Frames(1);
        // The list is not cleared, so each later request must add exactly one more entry: two
        // here, three after the restart.
        EXPECT_EQ(heard, (std::vector{c.answer, c.answer})) << c.button;
        Restart();
        Request();
        EXPECT_FALSE(TrackingAuthorization::PromptOpen()) << "a new run remembers the answer";
        Frames(1);
        EXPECT_EQ(heard, (std::vector{c.answer, c.answer, c.answer})) << c.button;
    }
}

TEST_F(TrackingAuthorizationTest, RequestsWhileThePromptIsOpenShareIt) {
    Request();
    Request();
    EXPECT_EQ(TrackingAuthorization::PromptOpen(), true);
    int prompts = 0;
    // The prompt is kept across scene loads, so its root lies in the kept scene. Other kept
    // objects can be there as well, hence the check by name.
    for (const Engine::Ref<Engine::GameObject>& root : Engine::SceneManager::KeptScene().GetRootGameObjects())
        if (root->Name() == "TrackingPrompt") ++prompts;
    EXPECT_EQ(prompts, 1);
    Control::AnswerPrompt(TrackingStatus::Denied);
    Frames(1);
    // One answer serves both requests, so each callback is heard once.
    EXPECT_EQ(heard, (std::vector{TrackingStatus::Denied, TrackingStatus::Denied}));
}

TEST_F(TrackingAuthorizationTest, ADeterminedStatusIsAnsweredInTheNextFrameWithoutAPrompt) {
    for (const TrackingStatus status :
         {TrackingStatus::Restricted, TrackingStatus::Denied, TrackingStatus::Authorized}) {
        heard.clear();
        // Overwrites the status of the case before, so no restart is needed between cases.
        Control::SetStatus(status);
        Request();
        EXPECT_FALSE(TrackingAuthorization::PromptOpen());
        EXPECT_TRUE(heard.empty()) << "not inside the call";
        Frames(1);
        EXPECT_EQ(heard, (std::vector{status}));
        // Further frames must not deliver the same answer again.
        Frames(3);
        EXPECT_EQ(heard.size(), 1u);
    }
}

TEST_F(TrackingAuthorizationTest, APresetAnswerClosesThePromptInTheNextFrame) {
    Control::SetPromptAnswer(TrackingStatus::Authorized);
    Request();
    EXPECT_TRUE(TrackingAuthorization::PromptOpen());
    // One frame covers both the closing and the callback. The preset answer is given in the
    // dispatcher's frame and delivered there at once; posting it again would take a second frame.
    Frames(1);
    EXPECT_FALSE(TrackingAuthorization::PromptOpen());
    EXPECT_EQ(heard, (std::vector{TrackingStatus::Authorized}));
    EXPECT_EQ(TrackingAuthorization::Status(), TrackingStatus::Authorized);
}

TEST_F(TrackingAuthorizationTest, ThePromptStaysOpenAcrossSceneLoads) {
    Request();
    Engine::SceneManager::LoadScene(1);
    Frames(2);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().BuildIndex(), 1);
    EXPECT_TRUE(TrackingAuthorization::PromptOpen());
    // Pressing after the load shows that the buttons and the waiting callback survived it, not
    // just the open flag.
    Press("TrackingPrompt/Allow");
    Frames(1);
    EXPECT_EQ(heard, (std::vector{TrackingStatus::Authorized}));
}

TEST_F(TrackingAuthorizationTest, AuthorizedAnswersOneLowerCaseIdPerDataFolder) {
    Control::SetStatus(TrackingStatus::Authorized);
    const std::optional<IdAnswer> first = FetchId();
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(IsLowerCaseGuid(first->id)) << first->id;
    EXPECT_TRUE(first->trackingEnabled);
    EXPECT_EQ(first->error, "");

    // Asks again in the same run; the restart below then repeats the question with nothing left in
    // memory.
    EXPECT_EQ(FetchId()->id, first->id);
    Restart();
    EXPECT_EQ(FetchId()->id, first->id) << "kept in the data folder";
    EXPECT_NE(ReadFile(StatePath()).find(first->id), std::string::npos);

    // Lies inside the test's own folder, so TearDown removes it as well.
    const std::filesystem::path other = _folder / "other-install";
    // There is no Restart here: changing the folder must be enough for the first folder's id not
    // to be reused.
    Engine::Application::SetDataFolder(other.string());
    Control::SetStatus(TrackingStatus::Authorized);
    const std::string otherId = FetchId()->id;
    EXPECT_TRUE(IsLowerCaseGuid(otherId));
    EXPECT_NE(otherId, first->id);

    // Looks through everything written since the fixture cleared the console, for both ids, as
    // neither may be logged.
    for (const auto& entry : _console.Entries()) {
        EXPECT_EQ(entry.text.find(first->id), std::string::npos);
        EXPECT_EQ(entry.text.find(otherId), std::string::npos);
    }
}

TEST_F(TrackingAuthorizationTest, AnythingButAuthorizedAnswersTheZeroId) {
    for (const TrackingStatus status :
         {TrackingStatus::NotDetermined, TrackingStatus::Restricted, TrackingStatus::Denied}) {
        Control::SetStatus(status);
        const std::optional<IdAnswer> answer = FetchId();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->id, TrackingAuthorization::ZERO_ID);
        EXPECT_FALSE(answer->trackingEnabled);
        EXPECT_EQ(answer->error, "");
    }
    // An id made while Authorized stays, unused, when tracking is turned off.
    Control::SetStatus(TrackingStatus::Authorized);
    const std::string id = FetchId()->id;
    Control::SetStatus(TrackingStatus::Denied);
    EXPECT_EQ(FetchId()->id, TrackingAuthorization::ZERO_ID);
    Control::SetStatus(TrackingStatus::Authorized);
    // Getting the first id back shows that Denied only hid it and did not erase or replace it.
    EXPECT_EQ(FetchId()->id, id);
}

TEST_F(TrackingAuthorizationTest, AFailingFetchAnswersAnErrorOnce) {
    Control::SetStatus(TrackingStatus::Authorized);
    // Set while Authorized, so the empty id can only come from the forced failure and not from the
    // status.
    Control::FailNextAdvertisingIdFetch("no id service");
    const std::optional<IdAnswer> failed = FetchId();
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->id, "");
    EXPECT_FALSE(failed->trackingEnabled);
    EXPECT_EQ(failed->error, "no id service");

    // The failure was used up by the fetch before, so this one gives a normal id without another
    // call to the control.
    const std::optional<IdAnswer> next = FetchId();
    EXPECT_TRUE(IsLowerCaseGuid(next->id));
    EXPECT_EQ(next->error, "");
}

// A state file that cannot be read counts as no answer: kept aside (never deleted) with one warning, and the
// prompt asks again.
TEST_F(TrackingAuthorizationTest, AnUnreadableStateFileReadsAsUndetermined) {
    // The entries break different rules: no JSON, an array instead of an object, a status outside
    // 0 to 3, a status stored as text, a version other than 1, no version, and a missing closing
    // brace.
    const char* contents[] = {
        "not json at all",
        "[3]",
        "{\"version\": 1, \"status\": 7}",
        "{\"version\": 1, \"status\": \"3\"}",
        "{\"version\": 2, \"status\": 3}",
        "{\"status\": 3}",
        "{\"version\": 1, \"status\": 3",
        "",
    };
    for (const char* text : contents) {
        Restart();
        // Also removes the copy kept by the case before, so exactly one is expected below.
        std::filesystem::remove_all(_folder);
        WriteState(text);
        _console.Clear();

        EXPECT_EQ(TrackingAuthorization::Status(), TrackingStatus::NotDetermined) << text;
        // The second read must give the same result without another warning or another copy, which
        // the counts below confirm.
        EXPECT_EQ(TrackingAuthorization::Status(), TrackingStatus::NotDetermined) << text;
        EXPECT_EQ(_console.WarningLines().size(), 1u) << text;
        const std::vector<std::string> copies = CorruptCopies();
        ASSERT_EQ(copies.size(), 1u) << text;
        EXPECT_EQ(ReadFile(StatePath().parent_path() / copies[0]), text);

        Request();
        EXPECT_TRUE(TrackingAuthorization::PromptOpen()) << text;
        Control::AnswerPrompt(TrackingStatus::Denied);
        // No frame is stepped after the answer, so the status must have been stored within
        // AnswerPrompt itself. The waiting callback is dropped here.
        Restart();
        EXPECT_EQ(TrackingAuthorization::Status(), TrackingStatus::Denied) << text;
    }
}

TEST_F(TrackingAuthorizationTest, AStoredIdThatIsNoGuidIsReplaced) {
    // Only the id is bad. The valid status must still be read as Authorized, unlike the files
    // above that are set aside as a whole.
    WriteState(R"({"version": 1, "status": 3, "advertisingId": "../../not-an-id"})");
    EXPECT_EQ(TrackingAuthorization::Status(), TrackingStatus::Authorized);
    const std::string id = FetchId()->id;
    EXPECT_TRUE(IsLowerCaseGuid(id)) << id;
    Restart();
    // The replacement must have been written to the file, or the new run would make yet another
    // id.
    EXPECT_EQ(FetchId()->id, id);
}

}  // namespace
}  // namespace Sdks::Consent
