/*
 * Fetches a set of key-value pairs from a URL or a file and makes it the active set.
 * FetchAndActivate picks the path: a forced test outcome, a still-fresh set, no source, a URL or a
 * file. Each path except NeverCompletes posts its ending to the dispatcher, so the completion does
 * not run inside the call. Apart from the fresh one, those endings meet in Complete, which records
 * status and times in the shared RemoteState before calling back. Only a source that reads
 * successfully replaces the active values.
 */
#include "sdks/analytics/RemoteConfig.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/Console.h"
#include "engine/WebRequest.h"
#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"
#include "sdks/analytics/AnalyticsFolder.h"
#include "sdks/analytics/Controls.h"
#include "sdks/analytics/Dispatcher.h"
#include "sdks/analytics/RemoteSourceReader.h"
#include "sdks/analytics/RemoteState.h"

namespace Sdks::Analytics {

RT_DEFINE_TYPE(RemoteConfig, "Sdks.Analytics.RemoteConfig", "Sdks.Analytics") {}

namespace {

using Internal::RemoteState;

// The prefix must be given in lower case, since only the text is folded. Folding covers ASCII
// letters alone, so the locale has no effect.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char ch = text[i];
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (ch != prefix[i]) return false;
    }
    return true;
}

bool IsUrl(std::string_view source) {
    // Whatever does not start with one of these two schemes is treated as a file path.
    return StartsWithNoCase(source, "http://") || StartsWithNoCase(source, "https://");
}

// A URL as it may be logged: no query, no fragment and no credentials.
std::string LoggableUrl(std::string_view url) {
    // The query goes first, so a '/' or '@' inside it cannot be taken for part of the host section
    // searched below.
    url = url.substr(0, url.find_first_of("?#"));
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return std::string(url);
    const std::size_t hostStart = schemeEnd + 3;
    const std::size_t pathStart = url.find('/', hostStart);
    // Looks for the last '@' before the path, as a password may hold one too. After the scheme,
    // u:p@host/a becomes host/a, while an '@' in the path is left alone.
    const std::size_t at = url.substr(0, pathStart).rfind('@');
    if (at == std::string_view::npos || at < hostStart) return std::string(url);
    return std::string(url.substr(0, hostStart)) + std::string(url.substr(at + 1));
}

// Milliseconds precision, as remote_active.json keeps it, so a restart serves the same time.
System::DateTime NowToTheMillisecond() {
    return System::DateTime::FromUnixTimeMilliseconds(System::DateTime::UtcNow().ToUnixTimeMilliseconds());
}

// Status and times are stored before the callback runs, so a callback that asks for them sees this
// fetch. Failure and Pending also move the fetch time, but only Success moves the time that the
// freshness test uses.
void Complete(FetchStatus status, const std::function<void(FetchStatus)>& completion) {
    RemoteState& state = RemoteState::Current().Loaded();
    state.lastStatus = status;
    state.lastFetchTime = NowToTheMillisecond();
    if (status == FetchStatus::Success) state.lastSuccessTime = state.lastFetchTime;
    state.Keep();
    if (completion) completion(status);
}

// The text of whatever was thrown, for a warning.
std::string WhatOf(const std::exception_ptr& exception) {
    // An exception_ptr can be examined only by throwing it again and catching it by type.
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an unknown error";
    }
}

// Leaves the active values untouched, so the last good set stays in use after a failed fetch.
void Fail(const std::string& source, const std::string& reason,
          const std::function<void(FetchStatus)>& completion) {
    Engine::Console::Warning("Remote config source " + source + " could not be read: " + reason);
    Complete(FetchStatus::Failure, completion);
}

void Activate(const std::string& source, std::string_view text,
              const std::function<void(FetchStatus)>& completion) {
    RemoteSourceReader::Result result;
    try {
        result = RemoteSourceReader::Read(text);
    } catch (...) {
        // Out of memory, say: the fetch still completes.
        result = {};
        result.error = "cannot be taken in: " + WhatOf(std::current_exception());
    }
    // The result is checked before anything is assigned, so a source with an error cannot replace
    // part of the active set.
    if (!result.ok) {
        Fail(source, result.error, completion);
        return;
    }
    // The new set replaces the old one whole, so a key missing from the new source disappears. It
    // is in place before Complete calls back, so the callback can read it.
    RemoteState::Current().Loaded().values = std::move(result.values);
    Complete(FetchStatus::Success, completion);
}

std::optional<std::string> EffectiveSource() {
    RemoteState& state = RemoteState::Current();
    // A source set explicitly wins even when it does not exist, and then the fetch fails with a
    // warning. The default file counts only if it is there.
    if (state.source) return state.source;
    try {
        std::string fallback = Internal::AnalyticsFolder::File("remote_config.json");
        std::error_code error;
        if (std::filesystem::exists(fallback, error)) return fallback;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// What went wrong with a request, as it may be logged: the transfer library's words name the host at most,
// but should they hold a part of the URL that is never logged (its query, its credentials), none are.
std::string LoggableError(const std::string& url, const std::string& error) {
    constexpr const char* kGeneral = "connection error or time-out";
    if (error.empty()) return kGeneral;
    const std::size_t query = url.find_first_of("?#");
    if (query != std::string::npos && error.find(url.substr(query)) != std::string::npos) return kGeneral;
    // Unlike in LoggableUrl, hostStart is the position of "://" itself, so the host section begins
    // three characters later.
    const std::size_t hostStart = url.find("://");
    if (hostStart == std::string::npos) return error;
    const std::size_t at = url.substr(0, url.find('/', hostStart + 3)).rfind('@');
    if (at != std::string::npos && at > hostStart &&
        error.find(url.substr(hostStart + 3, at - hostStart - 3)) != std::string::npos) {
        return kGeneral;
    }
    return error;
}

void FetchFromUrl(const std::string& url, double latency, std::function<void(FetchStatus)> completion) {
    // Filled only after Send has returned, so an empty value means that building or sending the
    // request threw.
    std::optional<Engine::WebRequest> sent;
    std::string refused;
    try {
        Engine::WebRequest request = Engine::WebRequest::Get(url);
        // The setting is in milliseconds and is divided into seconds here, so 2500 becomes 2.5.
        request.SetTimeout(static_cast<double>(RemoteState::Current().settings.fetchTimeoutMilliseconds) /
                           1000.0);
        request.Send();
        sent = request;
    } catch (...) {
        refused = WhatOf(std::current_exception());
    }
    if (!sent) {
        // A refused request is also reported through the dispatcher and after the latency, so
        // callers see the same timing as for other failures. The URL is trimmed before it is
        // captured.
        Internal::Dispatcher::Post(
            [source = LoggableUrl(url), refused, completion = std::move(completion)] {
                Fail(source, "the request could not be sent (" + refused + ")", completion);
            },
            latency);
        return;
    }
    // The request is already under way when this is posted. The condition passed last asks IsDone,
    // because the callback reads the result and the text of a finished transfer.
    Internal::Dispatcher::Post(
        [request = *sent, url, completion = std::move(completion)] {
            const std::string source = LoggableUrl(url);
            if (request.Result() == Engine::WebRequest::Result::Success) {
                std::string text;
                // Without this catch an answer that cannot be turned into text would leave the
                // completion uncalled.
                try {
                    text = request.Text();
                } catch (...) {
                    Fail(source, "cannot read the answer: " + WhatOf(std::current_exception()), completion);
                    return;
                }
                Activate(source, text, completion);
            } else if (request.Result() == Engine::WebRequest::Result::ProtocolError) {
                Fail(source, "HTTP status " + std::to_string(request.ResponseCode()), completion);
            } else {
                Fail(source, "no answer (" + LoggableError(url, request.Error()) + ")", completion);
            }
        },
        latency, [request = *sent] { return request.IsDone(); });
}

// The whole file at `path`, or false with why not: it is missing, a folder, not permitted, or a read
// failed part way. Never throws, so a fetch always completes.
bool ReadSourceFile(const std::string& path, std::string& text, std::string& reason) {
    try {
        std::error_code error;
        // On some platforms a folder opens like a file and fails only at the first read, so it is
        // ruled out first to give a clear reason.
        if (std::filesystem::is_directory(path, error)) {
            reason = "a folder, not a file";
            return false;
        }
        // Cleared so that an older, unrelated error cannot appear in the message below.
        errno = 0;
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
        if (!file) {
            reason = "cannot open the file: " + std::generic_category().message(errno);
            return false;
        }
        char buffer[16384];
        for (;;) {
            const std::size_t read = std::fread(buffer, 1, sizeof buffer, file.get());
            text.append(buffer, read);
            // A full buffer means there may be more; a short one means the end or an error, which
            // ferror tells apart. A file of 40000 bytes arrives as 16384, 16384 and 7232, and one
            // of exactly 16384 needs a second read of 0.
            if (read == sizeof buffer) continue;
            if (std::ferror(file.get())) {
                reason = "cannot read the file: " + std::generic_category().message(errno);
                return false;
            }
            return true;
        }
    } catch (...) {
        reason = "cannot read the file: " + WhatOf(std::current_exception());
        return false;
    }
}

void FetchFromFile(const std::string& path, double latency, std::function<void(FetchStatus)> completion) {
    // The file is read when the callback runs, not when the fetch is asked for, so a change made
    // during the latency is picked up.
    Internal::Dispatcher::Post(
        [path, completion = std::move(completion)] {
            std::string text;
            std::string reason;
            if (!ReadSourceFile(path, text, reason)) {
                Fail(path, reason, completion);
                return;
            }
            Activate(path, text, completion);
        },
        latency);
}

}  // namespace

void RemoteConfig::SetSettings(const RemoteConfigSettings& settings, std::function<void()> completion) {
    // Both checks come before the assignment, so a refused call changes nothing and posts no
    // callback.
    if (settings.fetchTimeoutMilliseconds < 0) {
        throw System::ArgumentOutOfRangeException("settings", "The fetch time-out must not be negative.");
    }
    if (settings.minimumFetchIntervalMilliseconds < 0) {
        throw System::ArgumentOutOfRangeException("settings",
                                                  "The minimum fetch interval must not be negative.");
    }
    // The new settings apply at once; the completion that follows only reports it.
    RemoteState::Current().settings = settings;
    Internal::Dispatcher::Post([completion = std::move(completion)] {
        if (completion) completion();
    });
}

const RemoteConfigSettings& RemoteConfig::Settings() { return RemoteState::Current().settings; }

void RemoteConfig::FetchAndActivate(std::function<void(FetchStatus)> completion) {
    Internal::Controls& controls = Internal::Controls::Current();
    // Taking the outcome also resets it, so a forced result affects a single fetch and the next
    // one uses the source again.
    const TestControl::NextFetch outcome =
        std::exchange(controls.nextFetch, TestControl::NextFetch::FromSource);
    const double latency = controls.latencySeconds;
    RemoteState& state = RemoteState::Current().Loaded();
    switch (outcome) {
        case TestControl::NextFetch::NeverCompletes:
            // The completion is dropped without being called, and the last status and times stay
            // as they were.
            return;
        case TestControl::NextFetch::Failure:
        case TestControl::NextFetch::Pending: {
            const FetchStatus status =
                outcome == TestControl::NextFetch::Failure ? FetchStatus::Failure : FetchStatus::Pending;
            Internal::Dispatcher::Post(
                [status, completion = std::move(completion)] { Complete(status, completion); }, latency);
            return;
        }
        case TestControl::NextFetch::FromSource:
            break;
    }
    const std::int64_t interval = state.settings.minimumFetchIntervalMilliseconds;
    // Freshness counts from the last success, so a failed fetch does not delay a retry. With an
    // interval of 60000, a success 59900 ms ago is served again and one 60000 ms ago is fetched
    // anew; an interval of 0 turns this off.
    if (interval > 0 && state.lastSuccessTime &&
        System::DateTime::UtcNow().Subtract(*state.lastSuccessTime).TotalMilliseconds() <
            static_cast<double>(interval)) {
        // Still fresh: the active set is served again without reading the source, and the fetch time stays
        // that of the fetch that read it.
        Internal::Dispatcher::Post(
            [completion = std::move(completion)] {
                // Complete is bypassed here, but the status is still set, so an earlier Failure or
                // Pending no longer shows after a fresh answer.
                RemoteState::Current().Loaded().lastStatus = FetchStatus::Success;
                if (completion) completion(FetchStatus::Success);
            },
            latency);
        return;
    }
    // The source is settled at the call, so a SetSource made while this fetch is waiting affects
    // only later ones.
    const std::optional<std::string> source = EffectiveSource();
    if (!source) {
        Internal::Dispatcher::Post(
            [completion = std::move(completion)] {
                Engine::Console::Info("Remote config has no source; the fetch failed");
                Complete(FetchStatus::Failure, completion);
            },
            latency);
        return;
    }
    if (IsUrl(*source)) {
        FetchFromUrl(*source, latency, std::move(completion));
    } else {
        FetchFromFile(*source, latency, std::move(completion));
    }
}

FetchStatus RemoteConfig::LastFetchStatus() { return RemoteState::Current().lastStatus; }

// The reference leads to the live set, which a later successful fetch overwrites, so copy the
// values to keep them across frames.
const RemoteConfig::Values& RemoteConfig::AllValues() { return RemoteState::Current().Loaded().values; }

// Searches in order and returns the first match. A missing key gives an empty text, which callers
// cannot tell from a key whose value is empty.
std::string RemoteConfig::GetValue(std::string_view key) {
    const Values& values = AllValues();
    const auto found =
        std::find_if(values.begin(), values.end(), [key](const auto& entry) { return entry.first == key; });
    return found == values.end() ? std::string() : found->second;
}

System::DateTime RemoteConfig::LastFetchTime() {
    // Lets a test make this read throw, as chosen through Controls; the stored time is not
    // changed.
    if (Internal::Controls::Current().fetchTimeReadFails) {
        throw System::InvalidOperationException("The time of the last fetch could not be read.");
    }
    return RemoteState::Current().Loaded().lastFetchTime;
}

void RemoteConfig::SetSource(std::optional<std::string> source) {
    // An empty text counts as no source, so the next fetch goes back to the default file if there
    // is one.
    if (source && source->empty()) source.reset();
    RemoteState::Current().source = std::move(source);
}

const std::optional<std::string>& RemoteConfig::Source() { return RemoteState::Current().source; }

}  // namespace Sdks::Analytics
