// The user's stored answer, <data folder>/consent/state.json: which notice and policy it answered, when,
// what it enabled (IAB and custom vendors by text id) and the consent string made from it. The file is
// the truth the IABTCF_ keys are rewritten from at every ready.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace Sdks::Consent {

struct ConsentState {
    static constexpr int CURRENT_VERSION = 1;

    int version = CURRENT_VERSION;
    std::string noticeId;
    int policyVersion = 0;
    int vendorListVersion = 0;
    // Deciseconds since 1970-01-01 UTC, as the consent string counts time.
    std::int64_t answeredAt = 0;
    std::set<int> purposes;
    std::set<int> specialFeatures;
    std::set<std::string> vendors;
    std::string tcString;

    bool operator==(const ConsentState&) const = default;

    // Reads a state file's text. Text that does not parse, is nested too deep, has another version, a
    // field of the wrong kind, or a consent string that does not decode is an error.
    static std::variant<ConsentState, std::string> Parse(std::string_view text);
    std::string ToJson() const;
};

// Where the state lives and how it is replaced: a temporary file renamed over the old one.
class ConsentStateFile {
public:
    ConsentStateFile() = delete;

    static std::string Folder();
    static std::string Path();

    // The stored answer, or none. A file that Parse refuses is moved aside under a time-stamped name
    // (never deleted), with one console warning, and counts as none.
    static std::optional<ConsentState> Load();
    // IOException when the folder or the file cannot be written; the previous file is then untouched.
    static void Save(const ConsentState& state);
    static void Delete();
};

}  // namespace Sdks::Consent
