/*
 * Answers a request for the installation id with the kept one, or makes and stores a new one when
 * the file holds no valid id. RequestId fixes the outcome at the call and posts the rest to the
 * dispatcher, where Resolve touches the file only for a Completed outcome. Exceptions in Resolve
 * become Faulted results, so the completion is still called.
 */
#include "sdks/analytics/Installation.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include "engine/Console.h"
#include "runtime/Guid.h"
#include "sdks/analytics/AnalyticsFolder.h"
#include "sdks/analytics/Controls.h"
#include "sdks/analytics/Dispatcher.h"

namespace Sdks::Analytics {

namespace {

bool IsKeptId(const std::string& text) {
    System::Guid parsed;
    // Parsing alone would let upper-case digits through; comparing with the GUID printed again
    // accepts only the exact form this code writes.
    return text.size() == 36 && System::Guid::TryParseExact(text, "D", parsed) && parsed.ToString() == text;
}

std::optional<std::string> ReadKept(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    // More than an id plus a line break is not ours.
    text.resize(64);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short file sets the stream's fail state, so the byte count decides how much was read, not
    // the stream.
    text.resize(static_cast<std::size_t>(in.gcount()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!IsKeptId(text)) return std::nullopt;
    return text;
}

// Writes to a neighbouring file and renames it, so a write that fails midway never leaves half an
// id under the real name.
bool Keep(const std::string& path, const std::string& id) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << id << '\n';
        out.flush();
        // The flush above forces buffered bytes out, so a full disk shows here rather than at the
        // close.
        if (!out) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

Installation::IdResult Resolve() {
    try {
        const std::string path = Internal::AnalyticsFolder::File("installation_id");
        if (std::optional<std::string> kept = ReadKept(path))
            return {TaskStatus::Completed, std::move(*kept)};
        std::string id = System::Guid::NewGuid().ToString();
        // An id that could not be stored is not handed out, since the next request would give a
        // different one.
        if (!Keep(path, id)) {
            Engine::Console::Warning("Analytics stand-in could not keep the installation id in " + path);
            return {TaskStatus::Faulted, {}};
        }
        return {TaskStatus::Completed, std::move(id)};
    } catch (const std::exception& error) {
        Engine::Console::Warning(std::string("Analytics stand-in could not read the installation id: ") +
                                 error.what());
        return {TaskStatus::Faulted, {}};
    }
}

}  // namespace

void Installation::RequestId(std::function<void(const IdResult&)> completion) {
    const TaskStatus outcome = Internal::Controls::Current().installationIdOutcome;
    Internal::Dispatcher::Post([completion = std::move(completion), outcome] {
        const IdResult result = outcome == TaskStatus::Completed ? Resolve() : IdResult{outcome, {}};
        if (completion) completion(result);
    });
}

}  // namespace Sdks::Analytics
