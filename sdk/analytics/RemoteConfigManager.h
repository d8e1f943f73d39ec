// Every read of a remote-configuration value goes through here: one lookup with a fixed order of
// sources, then typed getters that fall back to the caller's default. Only the administrator's
// override table answers so far; the fetched, stored and built-in sources join behind the same lookup.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/data/OstrelJson.h"
#include "sdk/data/OstrelJsonUnsafeConverter.h"

namespace Zorv::Ostrel::GameData {

class RemoteConfigManager {
public:
    RemoteConfigManager() = delete;

    // The key's text, or none when no source holds it (with a warning under "DATA"). Never throws.
    static std::optional<std::string> GetValue(std::string_view key);

    static std::string GetStringValue(std::string_view key, std::string_view defaultValue);
    // No default of the caller's own: none when the key has no text.
    static std::optional<std::string> GetStringValue(std::string_view key) { return GetValue(key); }

    // The key's text read as a T by the JSON codec with the given field binding. No text, text that does
    // not read as a T, or any other failure gives the default. Never throws.
    template <class T>
    static T GetJsonClass(std::string_view key, T defaultValue,
                          std::int32_t bindingFlags = Tools::OstrelJson::BINDING_FLAGS) {
        std::optional<std::string> text = GetValue(key);
        if (!text.has_value()) return defaultValue;
        try {
            return Tools::OstrelJson::Deserialize<T>(*text, bindingFlags);
        } catch (...) {
            return defaultValue;
        }
    }
};

}  // namespace Zorv::Ostrel::GameData
