#include "sdk/admin/RemoteConfigPanel.h"

#include <exception>
#include <optional>
#include <string_view>

#include "runtime/Exception.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::Admin {
namespace {

using Core::Internal::Tag;
using StoredValues = System::Dictionary<std::string, std::string>;

// ---- Stored format of remote values: the overrides share it with the fetched and built-in values. ----
constexpr std::string_view kSeparator = "\xE2\x88\xAB";  // U+222B

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Key U+222B value per entry, entries joined by "\n"; a value may hold line breaks, so each middle piece
// ends its value at its last "\n". A repeated key or a middle piece without "\n" is an error.
StoredValues ReadStoredValues(std::string_view text) {
    StoredValues values;
    text = Trimmed(text);
    if (text.empty()) return values;
    std::string key;
    bool haveKey = false;
    while (true) {
        const std::size_t end = text.find(kSeparator);
        const std::string_view piece = text.substr(0, end);
        const bool last = end == std::string_view::npos;
        if (!piece.empty()) {
            if (!haveKey) {
                key.assign(piece);
                haveKey = true;
            } else if (last) {
                values.Add(key, std::string(piece));
            } else {
                const std::size_t lineBreak = piece.rfind('\n');
                if (lineBreak == std::string_view::npos) {
                    throw System::FormatException(
                        "A stored remote value has no line break before the key after " + key + ".");
                }
                values.Add(key, std::string(piece.substr(0, lineBreak)));
                key.assign(piece.substr(lineBreak + 1));
            }
        }
        if (last) break;
        text.remove_prefix(end + kSeparator.size());
    }
    return values;
}

std::string WriteStoredValues(const StoredValues& values) {
    std::string text;
    for (const auto& [key, value] : values) {
        if (key.find('\n') != std::string::npos || key.find(kSeparator) != std::string::npos ||
            value.find(kSeparator) != std::string::npos) {
            if (Core::Log::CompareLevel(Core::LogLevel::Warning)) {
                Core::Log::Warning(Tag::DATA, "Remote value left out of the stored text: " + key);
            }
            continue;
        }
        text.append(key).append(kSeparator).append(value).push_back('\n');
    }
    if (!text.empty()) text.pop_back();
    return text;
}
// ---- End of the stored format. ----

}  // namespace

void RemoteConfigPanel::ParseCustomRemoteConfigParams() {
    StoredValues stored;
    try {
        stored = ReadStoredValues(SuperUser::GetModifiedRemoteConfigString());
    } catch (...) {
        if (Core::Log::CompareLevel(Core::LogLevel::Error)) {
            Core::Log::Error(Tag::DATA, "Couldn't read the stored remote-configuration overrides: " +
                                            System::ExceptionText(std::current_exception()));
        }
        return;
    }
    StoredValues& table = ModifiedParametersDict();
    for (const auto& [key, value] : stored) {
        // An override that has become equal to the live value is dropped, and so leaves storage at the
        // next save.
        const std::optional<std::string> live = GameData::RemoteConfigManager::GetStringValue(key);
        if (live.has_value() && *live == value) continue;
        table.Set(key, value);
    }
}

void RemoteConfigPanel::SaveRemotePanelValues() {
    SuperUser::SetModifiedRemoteConfigString(WriteStoredValues(ModifiedParametersDict()));
}

}  // namespace Zorv::Ostrel::Admin
