/*
 * Keeps the tracking answer and the advertising id in a small JSON file and reports them through
 * callbacks. State loads the file into one process-wide session, and Store changes the session and
 * the file together. RequestAuthorization queues its callback and opens a prompt if none is open;
 * Answer then stores the choice, closes the prompt and serves the whole queue. The session has no
 * lock, so calls and posted callbacks must run on the same thread.
 */
#include "sdks/consent/TrackingAuthorization.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "runtime/Guid.h"
#include "runtime/Text.h"
#include "sdks/consent/TrackingAuthorizationDispatcher.h"
#include "sdks/consent/TrackingPrompt.h"

namespace Sdks::Consent {
namespace {

namespace fs = std::filesystem;
using Internal::TrackingAuthorizationDispatcher;

constexpr int kStateVersion = 1;
// Far more than the file ever holds; anything larger is not ours.
constexpr std::uintmax_t kMaxStateBytes = 64 * 1024;

struct TrackingState {
    TrackingStatus status = TrackingStatus::NotDetermined;
    std::string advertisingId;
};

// What this run knows: the state read from the data folder it was read from, and the open prompt.
struct Session {
    std::optional<TrackingState> state;
    fs::path stateFolder;
    Engine::Ref<Engine::GameObject> prompt;
    bool promptOpen = false;
    std::vector<TrackingAuthorization::StatusCallback> waiting;
    std::optional<TrackingStatus> presetAnswer;
    std::optional<std::string> failNextFetch;
};

Session& Current() {
    static Session session;
    return session;
}

// With no folder the caller works on in memory: State starts from defaults and Store skips the
// file.
std::optional<fs::path> StateFolder() {
    try {
        return fs::path(Engine::Application::DataFolder()) / "consent";
    } catch (const std::exception& error) {
        Engine::Console::Warning(std::string("Tracking authorization has no data folder: ") + error.what());
        return std::nullopt;
    }
}

// Parsing alone may allow other spellings, so the text must also equal the parsed id printed
// again.
bool IsStoredId(const std::string& text) {
    System::Guid parsed;
    return text.size() == 36 && System::Guid::TryParseExact(text, "D", parsed) &&
           parsed.ToString("D") == text;
}

// Keeps a file that could not be read beside it, under a time-stamped name, so nothing is lost.
void MoveAside(const fs::path& path, const std::string& why) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    fs::path target = path;
    target += ".corrupt-" + std::to_string(seconds);
    std::error_code error;
    // Two files set aside within one second would share a name, so a counter from 1 to 99 is added
    // until a free one is found.
    for (int attempt = 1; fs::exists(target, error) && attempt < 100; ++attempt) {
        target = path;
        target += ".corrupt-" + std::to_string(seconds) + "-" + std::to_string(attempt);
    }
    fs::rename(path, target, error);
    Engine::Console::Warning("Tracking authorization state " + path.filename().string() + " is unreadable (" +
                             why + "); kept as " + target.filename().string() +
                             " and read as not determined");
}

TrackingState ReadState(const fs::path& folder) {
    const fs::path path = folder / "tracking.json";
    std::error_code error;
    // A missing file is the normal first run and reads as not determined, without a warning.
    if (!fs::exists(path, error)) return {};
    const std::uintmax_t size = fs::file_size(path, error);
    // The size is checked before the file is loaded, so a huge one never reaches memory.
    if (error || size > kMaxStateBytes) {
        MoveAside(path, error ? error.message() : "too large");
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last argument turns off exceptions; a syntax error gives a discarded value, tested next.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        MoveAside(path, "not a JSON object");
        return {};
    }
    const auto version = json.find("version");
    const auto status = json.find("status");
    const auto id = json.find("advertisingId");
    if (version == json.end() || !version->is_number_integer() || *version != kStateVersion) {
        MoveAside(path, "unknown version");
        return {};
    }
    // Has to come before the cast below, which would turn any integer into a status.
    if (status == json.end() || !status->is_number_integer() || *status < 0 || *status > 3) {
        MoveAside(path, "no valid status");
        return {};
    }
    TrackingState state;
    state.status = static_cast<TrackingStatus>(status->get<int>());
    // A bad id does not cost the user's answer: the status is kept and AdvertisingId makes a new
    // id when one is needed.
    if (id != json.end() && id->is_string() && IsStoredId(id->get<std::string>()))
        state.advertisingId = id->get<std::string>();
    return state;
}

void WriteState(const fs::path& folder, const TrackingState& state) {
    nlohmann::json json = {{"version", kStateVersion}, {"status", static_cast<int>(state.status)}};
    if (!state.advertisingId.empty()) json["advertisingId"] = state.advertisingId;
    const fs::path path = folder / "tracking.json";
    fs::path temporary = path;
    // The text goes to a temporary file that then replaces the real one, so a write that breaks
    // off leaves the old state readable.
    temporary += ".tmp";
    std::error_code error;
    // The error is not looked at here, because a missing folder makes the open below fail, and
    // that is reported.
    fs::create_directories(folder, error);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << json.dump(2) << '\n';
        out.flush();
        if (!out) {
            Engine::Console::Warning("Tracking authorization could not write " +
                                     temporary.filename().string());
            return;
        }
    }
    fs::rename(temporary, path, error);
    if (error)
        Engine::Console::Warning("Tracking authorization could not keep its state: " + error.message());
}

// The state of the current data folder, read once per folder.
TrackingState& State() {
    Session& session = Current();
    const std::optional<fs::path> folder = StateFolder();
    const fs::path key = folder.value_or(fs::path());
    // An empty key means there is no data folder. When the folder changes, the state in memory is
    // replaced by what the new folder holds.
    if (!session.state || session.stateFolder != key) {
        session.state = folder ? ReadState(*folder) : TrackingState{};
        session.stateFolder = key;
    }
    return *session.state;
}

void Store(const TrackingState& state) {
    // Calling State first also brings stateFolder up to date, which the next line relies on.
    State() = state;
    if (!Current().stateFolder.empty()) WriteState(Current().stateFolder, state);
}

// The install's id, made and kept at its first use.
std::string AdvertisingId() {
    TrackingState state = State();
    if (state.advertisingId.empty()) {
        state.advertisingId = System::Text::ToLowerInvariant(System::Guid::NewGuid().ToString("D"));
        Store(state);
    }
    return state.advertisingId;
}

void ClosePrompt() {
    Session& session = Current();
    if (session.prompt) Engine::Object::Destroy(session.prompt.Get());
    session.prompt = {};
    session.promptOpen = false;
}

}  // namespace

TrackingStatus TrackingAuthorization::Status() { return State().status; }

bool TrackingAuthorization::PromptOpen() {
    Session& session = Current();
    // A prompt the engine destroyed unanswered (everything torn down) is no longer open; a new request
    // opens another and answers everyone still waiting.
    if (session.promptOpen && !session.prompt) session.promptOpen = false;
    return session.promptOpen;
}

void TrackingAuthorization::RequestAuthorization(StatusCallback callback) {
    const TrackingStatus status = Status();
    if (status != TrackingStatus::NotDetermined) {
        TrackingAuthorizationDispatcher::Post([callback = std::move(callback), status] {
            if (callback) callback(status);
        });
        return;
    }
    Session& session = Current();
    // Queued before the check for an open prompt, so a second request shares that prompt and gets
    // the same answer.
    session.waiting.push_back(std::move(callback));
    if (PromptOpen()) return;
    session.prompt = Internal::TrackingPrompt::Open([] { Answer(TrackingStatus::Authorized, false); },
                                                    [] { Answer(TrackingStatus::Denied, false); });
    // Must be set before any answer arrives, since Answer does nothing while no prompt counts as
    // open.
    session.promptOpen = true;
    if (const std::optional<TrackingStatus> preset = session.presetAnswer) {
        // Answered in the next frame, callbacks included, as a user tapping at once would be.
        TrackingAuthorizationDispatcher::Post([answer = *preset] { Answer(answer, true); });
    }
}

void TrackingAuthorization::Answer(TrackingStatus answer, bool deliverNow) {
    // Only the first answer counts: a preset one that arrives after a tap finds the prompt closed
    // and is dropped.
    if (!PromptOpen() || answer == TrackingStatus::NotDetermined) return;
    TrackingState state = State();
    state.status = answer;
    Store(state);
    // Called for its side effect of making and storing the id. It starts from a copy of State, so
    // the new status has to be stored first.
    if (answer == TrackingStatus::Authorized) AdvertisingId();
    ClosePrompt();
    // The queue is moved out before any callback runs, so one that makes a new request cannot
    // change the list being looped over.
    std::vector<StatusCallback> waiting = std::move(Current().waiting);
    Current().waiting.clear();
    for (StatusCallback& callback : waiting) {
        // The preset answer already runs from the dispatcher, so its callbacks are called directly
        // and not posted a second time.
        if (deliverNow) {
            if (callback) callback(answer);
            continue;
        }
        TrackingAuthorizationDispatcher::Post([callback = std::move(callback), answer] {
            if (callback) callback(answer);
        });
    }
}

void TrackingAuthorization::GetAdvertisingId(AdvertisingIdCallback callback) {
    // Taken and cleared at the request, so a planned failure hits exactly one fetch.
    std::optional<std::string> failure = std::exchange(Current().failNextFetch, std::nullopt);
    // The status is read when the posted call runs, so an answer given after the request still
    // counts.
    TrackingAuthorizationDispatcher::Post([callback = std::move(callback), failure = std::move(failure)] {
        if (!callback) return;
        if (failure) {
            callback("", false, *failure);
        } else if (Status() == TrackingStatus::Authorized) {
            callback(AdvertisingId(), true, "");
        } else {
            // A refusal is no failure: the caller gets the zero id, false and an empty error text.
            callback(std::string(ZERO_ID), false, "");
        }
    });
}

// Leaves an open prompt and its waiting callbacks alone; only the stored status changes.
void TrackingAuthorization::TestControl::SetStatus(TrackingStatus status) {
    TrackingState state = State();
    state.status = status;
    Store(state);
}

void TrackingAuthorization::TestControl::SetPromptAnswer(std::optional<TrackingStatus> answer) {
    Current().presetAnswer = answer;
}

void TrackingAuthorization::TestControl::FailNextAdvertisingIdFetch(std::string message) {
    Current().failNextFetch = std::move(message);
}

void TrackingAuthorization::TestControl::AnswerPrompt(TrackingStatus answer) { Answer(answer, false); }

void TrackingAuthorization::TestControl::Reset() {
    Session& session = Current();
    if (session.prompt) Engine::Object::DestroyImmediate(session.prompt.Get());
    // Drops the waiting callbacks without calling them. The file stays, so the next Status reads
    // the stored answer again.
    session = Session{};
    TrackingAuthorizationDispatcher::Reset();
}

}  // namespace Sdks::Consent
