/*
 * Runs HTTP requests over one curl multi handle that the host's advance drives without blocking. A
 * WebRequest is a thin handle on a shared state: Send puts that state in the active list and gives
 * curl an easy handle pointing at it, curl's callbacks fill in body and headers while an advance
 * performs transfers, and Finish records the outcome and takes the state off the list. Failures
 * found before or during setup are parked in the state and reported by the next advance. Time-outs
 * are measured on the engine's real-time clock, not by curl.
 */
#include "engine/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>

#include "engine/Application.h"
#include "engine/Time.h"
#include "runtime/Exception.h"
#include "runtime/Text.h"

namespace Engine {

using RequestResult = enum WebRequest::Result;

// Shared by the copies of a request and its operations. curl holds raw pointers into it while a
// transfer is in flight, so it must stay alive and at one address until Finish has freed the easy
// handle.
struct Internal::WebRequestState {
    std::string url;
    std::string method;
    std::string body;
    std::vector<std::pair<std::string, std::string>> requestHeaders;
    double timeout = 0;

    bool sent = false;
    RequestResult result = RequestResult::InProgress;
    long responseCode = 0;
    std::string error;
    std::vector<std::uint8_t> data;
    std::vector<std::pair<std::string, std::string>> responseHeaders;
    std::string statusLine;

    // While in flight.
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    double startedAt = 0;
    // Its place in the order of sends, from 1.
    std::uint64_t sequence = 0;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // The body passed the size limit: the transfer was cut off there.
    bool bodyTooLarge = false;
    // A failure found before the transfer could start, reported at the next advance.
    std::optional<std::string> pendingFailure;
};

namespace {

using State = Internal::WebRequestState;

// Folds ASCII letters only, independent of locale: "X-Reply" equals "x-reply", while bytes outside
// the letters must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) return false;
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

size_t OnBody(char* bytes, size_t size, size_t count, void* user) {
    auto* state = static_cast<State*>(user);
    size_t total = size * count;
    // The stored data never grows past the limit, so the subtraction cannot wrap, and a body of
    // exactly kMaxBodyBytes still passes. The size counted is the decoded one, since curl hands
    // over content after decoding.
    if (total > WebRequest::kMaxBodyBytes - state->data.size()) {
        // Returning less than given makes the transfer library end the transfer with a write error.
        state->bodyTooLarge = true;
        return 0;
    }
    state->data.insert(state->data.end(), bytes, bytes + total);
    return total;
}

size_t OnHeader(char* bytes, size_t size, size_t count, void* user) {
    auto* state = static_cast<State*>(user);
    size_t total = size * count;
    std::string_view line(bytes, total);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response begins (after a redirect or an interim 100): only the final one's headers count.
        state->responseHeaders.clear();
        state->statusLine = std::string(Trim(line));
        return total;
    }
    // Splits at the first colon, so a value may hold more of them; "X-Reply: yes" with its line
    // end becomes "X-Reply" and "yes". The blank line closing the headers has no colon and is
    // dropped.
    size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0) {
        state->responseHeaders.emplace_back(std::string(Trim(line.substr(0, colon))),
                                            std::string(Trim(line.substr(colon + 1))));
    }
    return total;
}

// The one multi handle and the requests it carries; main thread only.
class Transfers {
public:
    Transfers() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        _multi = curl_multi_init();
    }
    ~Transfers() {
        while (!_active.empty()) Finish(_active.front(), RequestResult::ConnectionError, "Request aborted");
        curl_multi_cleanup(_multi);
    }

    // Lists the state before setup can fail: a request with a pending failure has no running
    // transfer, and the advance finds it only through _active. The sequence grows by one per send,
    // which CountSentSince relies on.
    void Start(const std::shared_ptr<State>& state) {
        _active.push_back(state);
        state->sequence = ++_sent;
        state->startedAt = Time::RealtimeSinceStartup();
        if (state->pendingFailure) return;
        if (!Configure(*state)) return;
        if (curl_multi_add_handle(_multi, state->easy) != CURLM_OK) {
            state->pendingFailure = "Could not start the request";
        }
    }

    void Advance() {
        if (_active.empty()) return;
        std::optional<NetworkReachability> forced = Application::ForcedInternetReachability();
        if (forced == NetworkReachability::NotReachable) {
            while (!_active.empty()) {
                Finish(_active.front(), RequestResult::ConnectionError, "Cannot connect to destination host");
            }
            return;
        }
        // The index moves on only when nothing was finished, since Finish erases the entry and the
        // next one slides into its place.
        for (size_t i = 0; i < _active.size();) {
            if (_active[i]->pendingFailure) {
                std::string failure = *_active[i]->pendingFailure;
                Finish(_active[i], RequestResult::ConnectionError, failure);
            } else {
                ++i;
            }
        }
        int running = 0;
        // Does whatever work is ready and returns without waiting; the body and header callbacks
        // run inside this call, on the calling thread.
        curl_multi_perform(_multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(_multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            // Both values are taken now: the message belongs to curl and does not survive the
            // removal of its handle in Finish.
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            auto found =
                std::find_if(_active.begin(), _active.end(),
                             [easy](const std::shared_ptr<State>& state) { return state->easy == easy; });
            if (found == _active.end()) continue;
            std::shared_ptr<State> state = *found;
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            state->responseCode = status;
            // Tested ahead of the general error branch, because a body cut off in OnBody arrives
            // here as a plain write error. What was received is dropped, so no partial body is
            // left under this error.
            if (state->bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
                state->data.clear();
                Finish(state, RequestResult::ConnectionError, "Response body exceeds 4 MiB");
            } else if (code != CURLE_OK) {
                std::string text = curl_easy_strerror(code);
                if (state->errorBuffer[0] != '\0') text += ": " + std::string(state->errorBuffer);
                Finish(state, RequestResult::ConnectionError, text);
            } else if (status >= 300 && status < 400) {
                // Redirects are not followed: the answer is not here, so it is no success.
                Finish(state, RequestResult::ProtocolError,
                       (state->statusLine.empty() ? "HTTP status " + std::to_string(status)
                                                  : state->statusLine) +
                           " (redirects are not followed)");
            } else if (status >= 400) {
                Finish(
                    state, RequestResult::ProtocolError,
                    state->statusLine.empty() ? "HTTP status " + std::to_string(status) : state->statusLine);
            } else {
                Finish(state, RequestResult::Success, "");
            }
        }
        // Runs after the completions, so a request that finished in this same advance keeps its
        // result even if its time had also run out.
        double now = Time::RealtimeSinceStartup();
        for (size_t i = 0; i < _active.size();) {
            const std::shared_ptr<State>& state = _active[i];
            if (state->timeout > 0 && now - state->startedAt >= state->timeout) {
                Finish(state, RequestResult::ConnectionError, "Request timeout");
            } else {
                ++i;
            }
        }
    }

    // The state has to come by value: callers pass elements of _active, and erasing one would
    // otherwise destroy the pointer in use here. Every way a sent request ends passes through
    // this, whether or not setup got as far as an easy handle.
    void Finish(std::shared_ptr<State> state, RequestResult result, const std::string& error) {
        if (state->easy != nullptr) {
            // Order matters: the easy handle leaves the multi handle before it is freed, and the
            // header list is freed last, as curl may read the list until then.
            curl_multi_remove_handle(_multi, state->easy);
            curl_easy_cleanup(state->easy);
            state->easy = nullptr;
        }
        curl_slist_free_all(state->headerList);
        state->headerList = nullptr;
        state->result = result;
        state->error = error;
        state->pendingFailure.reset();
        auto found = std::find(_active.begin(), _active.end(), state);
        if (found != _active.end()) _active.erase(found);
    }

    size_t Count() const { return _active.size(); }
    std::uint64_t Sent() const { return _sent; }
    size_t CountSentSince(std::uint64_t sent) const {
        // With sends numbered 2, 4 and 5 still active, a mark of 3 gives 2.
        return static_cast<size_t>(
            std::count_if(_active.begin(), _active.end(),
                          [sent](const std::shared_ptr<State>& state) { return state->sequence > sent; }));
    }

    void Wait(int milliseconds) {
        int ready = 0;
        curl_multi_poll(_multi, nullptr, 0, milliseconds, &ready);
    }

    // The multi handle is replaced only when no easy handle is attached to it any more. The send
    // counter is kept, so marks taken earlier with SentCount still hold.
    void AbortAll() {
        while (!_active.empty()) Finish(_active.front(), RequestResult::ConnectionError, "Request aborted");
        // The pool of kept-alive connections lives in the multi handle: a fresh one closes them.
        curl_multi_cleanup(_multi);
        _multi = curl_multi_init();
    }

private:
    bool Configure(State& state) {
        state.easy = curl_easy_init();
        if (state.easy == nullptr) {
            state.pendingFailure = "Could not create the request";
            return false;
        }
        CURL* easy = state.easy;
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state.errorBuffer);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // With this off, a 3xx answer ends as an ordinary finished transfer, which Advance then
        // turns into a ProtocolError.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // A Content-Length above the limit ends the transfer before any of the body arrives.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(WebRequest::kMaxBodyBytes));
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &state);
        if (state.method == "PUT") {
            // POSTFIELDS makes curl send a POST, so the method name is replaced. The size is given
            // explicitly, so zero bytes in the body do not end it, and curl keeps only the
            // pointer: state.body must not change until the transfer is over.
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(state.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, state.body.data());
        }
        bool hasContentType = false;
        for (const auto& [name, value] : state.requestHeaders) {
            hasContentType = hasContentType || EqualsIgnoreCase(name, "Content-Type");
            // "Name;" is curl's way to send a header with an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            // curl copies each line, so the temporary may go; the list itself is not copied and
            // stays in the state until Finish.
            state.headerList = curl_slist_append(state.headerList, line.c_str());
        }
        // No waiting for a "100 Continue" before the body, and no form type the caller did not ask for.
        state.headerList = curl_slist_append(state.headerList, "Expect:");
        if (state.method == "PUT" && !hasContentType) {
            state.headerList = curl_slist_append(state.headerList, "Content-Type:");
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, state.headerList);
        if (curl_easy_setopt(easy, CURLOPT_URL, state.url.c_str()) != CURLE_OK) {
            // The easy handle and header list are already stored in the state, so Finish releases
            // them although setup stops here.
            state.pendingFailure = "Malformed URL";
            return false;
        }
        return true;
    }

    CURLM* _multi = nullptr;
    std::vector<std::shared_ptr<State>> _active;
    std::uint64_t _sent = 0;
};

Transfers& Multi() {
    static Transfers transfers;
    return transfers;
}

// The cast matters where char is signed: bytes from 0x80 up would be negative there and count as
// below 0x20.
bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::shared_ptr<State> NewState(std::string url, std::string method, std::string body) {
    auto state = std::make_shared<State>();
    // A NUL, space or control character would be cut or read differently by the transfer library:
    // refused here rather than sending to some other address.
    if (url.find_first_of(" ") != std::string::npos || HasControlCharacter(url)) {
        state->pendingFailure = "Malformed URL";
    }
    state->url = std::move(url);
    state->method = std::move(method);
    state->body = std::move(body);
    return state;
}

}  // namespace

bool WebRequest::Operation::IsDone() const { return _state->result != RequestResult::InProgress; }

WebRequest WebRequest::Operation::Request() const { return WebRequest(_state); }

WebRequest WebRequest::Get(std::string url) { return WebRequest(NewState(std::move(url), "GET", {})); }

WebRequest WebRequest::Put(std::string url, std::string body) {
    return WebRequest(NewState(std::move(url), "PUT", std::move(body)));
}

const std::string& WebRequest::Url() const { return _state->url; }
const std::string& WebRequest::Method() const { return _state->method; }

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    if (name.empty() || name.find_first_of(": ") != std::string::npos || HasControlCharacter(name)) {
        throw System::ArgumentException("Invalid header name.", "name");
    }
    // The value later passes through c_str(), where a NUL would cut it short, and a line break
    // would start another header.
    if (value.find_first_of("\r\n") != std::string::npos || value.find('\0') != std::string::npos) {
        throw System::ArgumentException("Invalid header value.", "value");
    }
    if (_state->sent) throw System::InvalidOperationException("The request has been sent.");
    // A second value for the same name replaces the first and leaves its place and spelling as
    // they were.
    for (auto& [existing, existingValue] : _state->requestHeaders) {
        if (EqualsIgnoreCase(existing, name)) {
            existingValue = std::move(value);
            return;
        }
    }
    _state->requestHeaders.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SetTimeout(double seconds) { _state->timeout = seconds; }
double WebRequest::Timeout() const { return _state->timeout; }

WebRequest::Operation WebRequest::Send() {
    if (_state->sent) throw System::InvalidOperationException("The request has already been sent.");
    // Marked before Start and never cleared, so a request runs at most once, even after it failed
    // or was aborted.
    _state->sent = true;
    Multi().Start(_state);
    return Operation(_state);
}

void WebRequest::Abort() {
    // A request not yet sent, or one already finished, is left alone, so a late Abort cannot
    // overwrite a result.
    if (_state->sent && _state->result == RequestResult::InProgress) {
        Multi().Finish(_state, RequestResult::ConnectionError, "Request aborted");
    }
}

bool WebRequest::IsDone() const { return _state->result != RequestResult::InProgress; }
enum WebRequest::Result WebRequest::Result() const { return _state->result; }
long WebRequest::ResponseCode() const { return _state->responseCode; }
const std::string& WebRequest::Error() const { return _state->error; }
const std::vector<std::uint8_t>& WebRequest::Data() const { return _state->data; }

std::string WebRequest::Text() const {
    std::string_view bytes(reinterpret_cast<const char*>(_state->data.data()), _state->data.size());
    return System::Text::ToValidUtf8(bytes);
}

const std::vector<std::pair<std::string, std::string>>& WebRequest::ResponseHeaders() const {
    return _state->responseHeaders;
}

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    // Returns the first match; when a header is repeated, as Set-Cookie may be, the others are
    // found through ResponseHeaders.
    for (const auto& [headerName, value] : _state->responseHeaders) {
        if (EqualsIgnoreCase(headerName, name)) return value;
    }
    return std::nullopt;
}

void WebRequest::AdvanceAll() { Multi().Advance(); }
std::size_t WebRequest::ActiveCount() { return Multi().Count(); }
std::uint64_t WebRequest::SentCount() { return Multi().Sent(); }
std::size_t WebRequest::ActiveCountSentSince(std::uint64_t sentCount) {
    return Multi().CountSentSince(sentCount);
}
void WebRequest::WaitForActivity(int milliseconds) { Multi().Wait(milliseconds); }
void WebRequest::AbortAll() { Multi().AbortAll(); }

}  // namespace Engine
