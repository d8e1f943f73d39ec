#include "sdk/analytics/RemoteConfigManager.h"

#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::GameData {

std::optional<std::string> RemoteConfigManager::GetValue(std::string_view key) {
    try {
        if (const std::string* overridden = Admin::RemoteConfigPanel::ModifiedParametersDict().Find(key)) {
            return *overridden;
        }
        if (Core::Log::CompareLevel(Core::LogLevel::Warning)) {
            std::string line = "Couldn't find specified key, returning default value for : ";
            line.append(key);
            Core::Log::Warning(Core::Internal::Tag::DATA, line);
        }
    } catch (...) {
        // Lookups feed start-up and per-frame code: a broken source must read as "no value".
    }
    return std::nullopt;
}

std::string RemoteConfigManager::GetStringValue(std::string_view key, std::string_view defaultValue) {
    std::optional<std::string> text = GetValue(key);
    return text.has_value() ? std::move(*text) : std::string(defaultValue);
}

}  // namespace Zorv::Ostrel::GameData
