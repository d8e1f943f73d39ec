/*
 * Keeps one process-wide set of remote values and moves it between memory and a JSON file in the
 * analytics folder. Loaded() fills the state from the file on its first call, and Keep() writes
 * the values and the fetch time back through a temporary file. Problems on either path that arrive
 * as standard exceptions end as console warnings, so callers carry on with what is in memory.
 */
#include "sdks/analytics/RemoteState.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/Console.h"
#include "sdks/analytics/AnalyticsFolder.h"
#include "sdks/analytics/RemoteSourceReader.h"

namespace Sdks::Analytics::Internal {

namespace {

constexpr const char* kFileName = "remote_active.json";

}  // namespace

RemoteState& RemoteState::Current() {
    static RemoteState state;
    return state;
}

RemoteState& RemoteState::Loaded() {
    if (loaded) return *this;
    // Set before the file is touched, so a failed load is not tried again and its warning is not
    // repeated. Replacing the state with a fresh RemoteState clears the flag and makes the next
    // call read again.
    loaded = true;
    std::string path;
    try {
        path = AnalyticsFolder::File(kFileName);
    } catch (const std::exception& error) {
        Engine::Console::Warning(std::string("Analytics stand-in has no kept remote values: ") +
                                 error.what());
        return *this;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return *this;  // nothing kept yet
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The kept file is an object of two members; the source reader gives its depth and syntax checks.
    RemoteSourceReader::Result outer = RemoteSourceReader::Read(text);
    bool valid = outer.ok;
    RemoteConfig::Values keptValues;
    std::optional<std::int64_t> keptMilliseconds;
    if (valid) {
        for (const auto& [key, member] : outer.values) {
            if (key == "values") {
                // The outer read gives a nested object as its JSON text, so a second read turns
                // that text into the pairs.
                RemoteSourceReader::Result inner = RemoteSourceReader::Read(member);
                valid = valid && inner.ok;
                keptValues = std::move(inner.values);
            } else if (key == "fetch_time_unix_ms") {
                std::int64_t milliseconds = 0;
                const auto [end, error] =
                    std::from_chars(member.data(), member.data() + member.size(), milliseconds);
                // The number must use up the whole text: for 12.5 the parser stops at the point
                // after 12, so end falls short and the file is refused.
                valid = valid && error == std::errc() && end == member.data() + member.size();
                keptMilliseconds = milliseconds;
            }
        }
    }
    // A missing fetch time refuses the file, while a missing values member just leaves an empty
    // set. Nothing has been stored in the state up to here.
    if (!valid || !keptMilliseconds) {
        Engine::Console::Warning("Analytics stand-in ignored an unreadable " + path);
        return *this;
    }
    values = std::move(keptValues);
    try {
        // A number outside the range of DateTime throws here; the values taken above stay, and
        // lastFetchTime keeps its earlier value.
        lastFetchTime = System::DateTime::FromUnixTimeMilliseconds(*keptMilliseconds);
    } catch (const std::exception&) {
        Engine::Console::Warning("Analytics stand-in ignored an unreadable fetch time in " + path);
    }
    return *this;
}

void RemoteState::Keep() const {
    try {
        const std::string path = AnalyticsFolder::File(kFileName);
        nlohmann::ordered_json document = nlohmann::ordered_json::object();
        document["fetch_time_unix_ms"] = lastFetchTime.ToUnixTimeMilliseconds();
        // This reference points into the document, whose ordered members sit in a vector; adding
        // another member to the document while it is in use could leave it dangling.
        nlohmann::ordered_json& kept = document["values"] = nlohmann::ordered_json::object();
        for (const auto& [key, value] : values) kept[key] = value;
        const std::string temporary = path + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            // With the replace handler, invalid UTF-8 in a value becomes a replacement character
            // instead of making dump() throw.
            out << document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
            // Flushing first brings a failed buffered write to light before the check. The block
            // then closes the stream ahead of the rename.
            out.flush();
            if (!out) throw std::runtime_error("could not write " + temporary);
        }
        std::error_code error;
        std::filesystem::rename(temporary, path, error);
        if (error) throw std::runtime_error("could not replace " + path);
    } catch (const std::exception& error) {
        Engine::Console::Warning(std::string("Analytics stand-in could not keep the remote values: ") +
                                 error.what());
    }
}

}  // namespace Sdks::Analytics::Internal
