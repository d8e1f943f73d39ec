/*
 * Turns the stored consent answer into JSON and back, and keeps it in one file under the data
 * folder. Load reads the file and passes its text to Parse, which runs a strict reader whose
 * helpers throw at the first thing that is wrong. Parse turns that throw into a cause in words, so
 * its caller gets either a state or a text. Load renames a refused file and reports no answer.
 * Save goes the other way, writing the JSON to a temporary file first and renaming it over the old
 * one.
 */
#include "sdks/consent/ConsentState.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/Application.h"
#include "engine/Console.h"
#include "runtime/DateTime.h"
#include "runtime/Exception.h"
#include "sdks/consent/TcString.h"
#include "sdks/consent/VendorList.h"

namespace Sdks::Consent {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxStateDepth = 16;

// Carries the reason for a refusal from the helpers up to Parse.
struct Invalid {
    std::string cause;
};

// The reference points into root and is good for as long as root lives. A key holding null counts
// as found and fails at the type test that follows.
const nlohmann::json& Field(const nlohmann::json& root, const char* key) {
    const auto found = root.find(key);
    if (found == root.end()) throw Invalid{std::string("no \"") + key + "\""};
    return *found;
}

// A whole number from least to most; unsigned values above the signed range never wrap into it.
bool InRange(const nlohmann::json& value, std::int64_t least, std::int64_t most) {
    if (!value.is_number_integer()) return false;
    // The parser keeps numbers without a minus sign as unsigned. Compared that way,
    // 18446744073709551615 is above the limit; read as signed it would be -1. most must not be
    // negative, or its cast would admit nearly anything.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(most);
    const auto number = value.get<std::int64_t>();
    return number >= least && number <= most;
}

std::int64_t WholeNumber(const nlohmann::json& root, const char* key, std::int64_t least, std::int64_t most) {
    const nlohmann::json& value = Field(root, key);
    if (!InRange(value, least, most)) {
        throw Invalid{std::string("\"") + key + "\" is not a whole number in range"};
    }
    return value.get<std::int64_t>();
}

std::string Text(const nlohmann::json& root, const char* key) {
    const nlohmann::json& value = Field(root, key);
    if (!value.is_string()) throw Invalid{std::string("\"") + key + "\" is not text"};
    return value.get<std::string>();
}

// One id that fails the test refuses the whole file rather than being skipped; repeated ids merge
// in the set.
std::set<int> Ids(const nlohmann::json& root, const char* key, int most) {
    const nlohmann::json& value = Field(root, key);
    if (!value.is_array()) throw Invalid{std::string("\"") + key + "\" is not an array"};
    std::set<int> ids;
    for (const nlohmann::json& item : value) {
        if (!InRange(item, 1, most)) {
            throw Invalid{std::string("\"") + key + "\" holds an id out of range"};
        }
        ids.insert(static_cast<int>(item.get<std::int64_t>()));
    }
    return ids;
}

ConsentState Read(std::string_view text) {
    // Measured on the raw text, before a deeply nested document is built in memory.
    const int depth = JsonNestingDepth(text);
    if (depth < 0 || depth > kMaxStateDepth) throw Invalid{"the JSON is nested too deep"};
    // The last argument turns parse exceptions off, so bad text comes back as a discarded value.
    const nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) throw Invalid{"the file is not valid JSON"};
    if (!root.is_object()) throw Invalid{"the file is not a JSON object"};
    ConsentState state;
    state.version = static_cast<int>(WholeNumber(root, "version", INT32_MIN, INT32_MAX));
    // Checked before the other fields, so a file of version 2 is refused with "version 2 is not 1"
    // and not for a field it lacks.
    if (state.version != ConsentState::CURRENT_VERSION) {
        throw Invalid{"version " + std::to_string(state.version) + " is not " +
                      std::to_string(ConsentState::CURRENT_VERSION)};
    }
    state.noticeId = Text(root, "noticeId");
    // 63 and 4095 are the largest values of 6 and 12 bits, and the limit of answeredAt is that of
    // 36 bits: the widths these fields have in a TCF consent string.
    state.policyVersion = static_cast<int>(WholeNumber(root, "policyVersion", 0, 63));
    state.vendorListVersion = static_cast<int>(WholeNumber(root, "vendorListVersion", 0, 4095));
    state.answeredAt = WholeNumber(root, "answeredAt", 0, (std::int64_t{1} << 36) - 1);
    state.purposes = Ids(root, "purposes", 24);
    state.specialFeatures = Ids(root, "specialFeatures", 12);
    const nlohmann::json& vendors = Field(root, "vendors");
    if (!vendors.is_array()) throw Invalid{"\"vendors\" is not an array"};
    for (const nlohmann::json& vendor : vendors) {
        if (!vendor.is_string() || vendor.get_ref<const std::string&>().empty()) {
            throw Invalid{"\"vendors\" holds something other than a vendor id"};
        }
        state.vendors.insert(vendor.get<std::string>());
    }
    state.tcString = Text(root, "tcString");
    // Decoded as a test alone: the model is dropped, and the string is not compared with the
    // fields read above.
    const std::variant<TcModel, TcError> decoded = TcString::Decode(state.tcString);
    if (const auto* error = std::get_if<TcError>(&decoded)) {
        throw Invalid{"the consent string does not decode: " + error->message};
    }
    return state;
}

// Beside the file, never over an earlier one.
void MoveAside(const std::string& path, const std::string& cause) {
    const std::string stamp = System::DateTime::Now().ToString("yyyyMMdd-HHmmss");
    std::string target = path + ".damaged-" + stamp;
    std::error_code error;
    // A second file refused within the same second gets -2, the next one -3. An error in the check
    // reads as not existing and ends the loop.
    for (int n = 2; fs::exists(target, error); ++n)
        target = path + ".damaged-" + stamp + "-" + std::to_string(n);
    fs::rename(path, target, error);
    if (error) {
        Engine::Console::Warning("Consent: the stored answer is unreadable (" + cause +
                                 ") and could not be moved aside; it counts as no answer");
        return;
    }
    Engine::Console::Warning("Consent: the stored answer is unreadable (" + cause + "); moved to " +
                             fs::path(target).filename().string() + ", it counts as no answer");
}

}  // namespace

std::variant<ConsentState, std::string> ConsentState::Parse(std::string_view text) {
    try {
        return Read(text);
    } catch (const Invalid& invalid) {
        return invalid.cause;
    } catch (const nlohmann::json::exception&) {
        return std::string("a value has the wrong kind");
    }
}

// The sets are written in ascending order, so equal states give the same text.
std::string ConsentState::ToJson() const {
    nlohmann::json root = nlohmann::json::object();
    root["version"] = version;
    root["noticeId"] = noticeId;
    root["policyVersion"] = policyVersion;
    root["vendorListVersion"] = vendorListVersion;
    root["answeredAt"] = answeredAt;
    root["purposes"] = purposes;
    root["specialFeatures"] = specialFeatures;
    root["vendors"] = vendors;
    root["tcString"] = tcString;
    return root.dump(2) + "\n";
}

std::string ConsentStateFile::Folder() { return Engine::Application::DataFolder() + "/consent"; }

std::string ConsentStateFile::Path() { return Folder() + "/state.json"; }

std::optional<ConsentState> ConsentStateFile::Load() {
    const std::string path = Path();
    std::error_code error;
    // Having no file is normal before the first answer, so it passes without a warning.
    if (!fs::exists(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Engine::Console::Warning("Consent: the stored answer could not be opened; it counts as no answer");
        return std::nullopt;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Closed before a possible move, since Windows refuses to rename a file that is open this way.
    in.close();
    std::variant<ConsentState, std::string> state = ConsentState::Parse(text);
    if (auto* cause = std::get_if<std::string>(&state)) {
        MoveAside(path, *cause);
        return std::nullopt;
    }
    return std::get<ConsentState>(std::move(state));
}

void ConsentStateFile::Save(const ConsentState& state) {
    const std::string folder = Folder();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error)) {
        throw System::IOException("Could not create the consent folder");
    }
    const std::string path = Path();
    // Kept in the same folder, so the rename does not have to cross volumes.
    const std::string temporary = path + ".tmp";
    {
        // The block ends the stream's life, and so closes the file, before the rename. Truncating
        // clears what an earlier attempt may have left.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << state.ToJson();
        // Pushes the buffered bytes out, so that a failed write shows in the stream's state before
        // it is tested.
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temporary, error);
            throw System::IOException("Could not write the consent state");
        }
    }
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        throw System::IOException("Could not replace the consent state");
    }
}

void ConsentStateFile::Delete() {
    std::error_code error;
    fs::remove(Path(), error);
}

}  // namespace Sdks::Consent
