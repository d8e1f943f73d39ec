// Every read of a remote-configuration value goes through here: one lookup with a fixed order of sources
// (overrides, live values after a successful fetch, stored values, built-in defaults), then typed getters
// that fall back to the caller's default, and the fetch's status and listeners.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Action.h"
#include "runtime/Dictionary.h"
#include "sdk/analytics/BaseRemoteConfigManager.h"
#include "sdk/data/JsonObject.h"
#include "sdk/data/OstrelJson.h"
#include "sdk/data/OstrelJsonUnsafeConverter.h"

namespace Zorv::Ostrel::GameData {

class RCInternal;
// The key name of a key object (its ToString); "" for a null key.
const std::string& KeyName(const RCInternal& key);
const std::string& KeyName(const std::shared_ptr<RCInternal>& key);

class RemoteConfigManager {
public:
    static constexpr std::string_view LAST_SUCCESSFUL_FETCH_VERSION = "OST.LastSuccessfulFetchVersion";
    static constexpr std::string_view KEY_VALUE_SEPARATOR =
        Internal::BaseRemoteConfigManager::KEY_VALUE_SEPARATOR;
    static constexpr char CONFIG_SEPARATOR = Internal::BaseRemoteConfigManager::CONFIG_SEPARATOR;
    // The registered names that select the adapter: the adapter itself and the stand-in SDK's entry type.
    static constexpr std::string_view ADAPTER_TYPE_NAME =
        "Zorv.Ostrel.Data.FirebaseRemoteConfigManager, Ostrel.Data.Core, Version=1.0.0.0, Culture=neutral, "
        "PublicKeyToken=null";
    static constexpr std::string_view SDK_ENTRY_TYPE_NAME = "Sdks.Analytics.RemoteConfig, Sdks.Analytics";

    RemoteConfigManager() = delete;

    // The backend, chosen once at first use: the adapter when it and the SDK are registered, else the
    // placeholder.
    static Internal::BaseRemoteConfigManager& Instance();

    static void EarlyInit();
    static void Init();
    static void Fetch();
    static std::optional<bool> FetchStatus();
    // The app's version at the last successful fetch; "" when none is stored.
    static std::string LastSuccessfulFetchVersion();
    static std::string GetServiceLog();

    // Once the status is known the listener is called at once and not kept.
    static void AddFetchListener(const System::Action<bool>& listener);
    static void RemoveFetchListener(const System::Action<bool>& listener);
    // Once the status is known the listener is dropped and never called.
    static void AddFetchListener(const System::Action<>& listener);
    static void RemoveFetchListener(const System::Action<>& listener);
    static void AddPeriodicFetchListener(const System::Action<>& listener);
    static void RemovePeriodicFetchListener(const System::Action<>& listener);

    // The key's text, or none when no source holds it (with a warning under "DATA"). Never throws.
    static std::optional<std::string> GetValue(std::string_view key);
    // The lookup without the administrator's overrides (what the admin tools compare against).
    static std::optional<std::string> GetValueWithoutOverrides(std::string_view key);

    // The conversions of the getters, for any text.
    // Trimmed and lower-cased, "true", "on" or "1".
    static bool ToBool(std::string_view text);
    // Blanks around one leading sign and digits.
    static std::optional<std::int32_t> ToInt(std::string_view text);
    // Any invariant number style, whatever the machine's culture.
    static std::optional<float> ToFloat(std::string_view text);

    static bool GetBoolValue(std::string_view key, bool defaultValue);
    static std::int32_t GetIntValue(std::string_view key, std::int32_t defaultValue);
    static float GetFloatValue(std::string_view key, float defaultValue);
    static std::string GetStringValue(std::string_view key, std::string_view defaultValue);
    // No default of the caller's own: none when the key has no text.
    static std::optional<std::string> GetStringValue(std::string_view key) { return GetValue(key); }

    static bool GetBoolValue(const RCInternal& key, bool defaultValue);
    static std::int32_t GetIntValue(const RCInternal& key, std::int32_t defaultValue);
    static float GetFloatValue(const RCInternal& key, float defaultValue);
    static std::string GetStringValue(const RCInternal& key, std::string_view defaultValue);
    static std::optional<std::string> GetStringValue(const RCInternal& key);
    // The table's key objects (`RC::OST_penalty`).
    static bool GetBoolValue(const std::shared_ptr<RCInternal>& key, bool defaultValue) {
        return GetBoolValue(KeyName(key), defaultValue);
    }
    static std::int32_t GetIntValue(const std::shared_ptr<RCInternal>& key, std::int32_t defaultValue) {
        return GetIntValue(KeyName(key), defaultValue);
    }
    static float GetFloatValue(const std::shared_ptr<RCInternal>& key, float defaultValue) {
        return GetFloatValue(KeyName(key), defaultValue);
    }
    static std::string GetStringValue(const std::shared_ptr<RCInternal>& key, std::string_view defaultValue) {
        return GetStringValue(KeyName(key), defaultValue);
    }
    static std::optional<std::string> GetStringValue(const std::shared_ptr<RCInternal>& key) {
        return GetValue(KeyName(key));
    }

    // The key's text read by the JSON codec; no text, text that does not read, or any other failure gives
    // the default. Never throw.
    template <class T = Tools::JsonObject>
    static std::optional<std::vector<T>> GetJsonArray(
        std::string_view key, std::optional<std::vector<T>> defaultValue = std::nullopt) {
        return ReadJson<std::vector<T>>(key, defaultValue, Tools::OstrelJson::BINDING_FLAGS);
    }
    template <class T = Tools::JsonObject>
    static std::optional<System::Dictionary<std::string, T>> GetJsonDictionary(
        std::string_view key, std::optional<System::Dictionary<std::string, T>> defaultValue = std::nullopt) {
        return ReadJson<System::Dictionary<std::string, T>>(key, defaultValue,
                                                            Tools::OstrelJson::BINDING_FLAGS);
    }
    template <class T>
    static std::optional<T> GetJsonClass(std::string_view key, std::optional<T> defaultValue = std::nullopt,
                                         std::int32_t bindingFlags = Tools::OstrelJson::BINDING_FLAGS) {
        return ReadJson<T>(key, defaultValue, bindingFlags);
    }
    template <class T = Tools::JsonObject>
    static std::optional<std::vector<T>> GetJsonArray(
        const RCInternal& key, std::optional<std::vector<T>> defaultValue = std::nullopt) {
        return GetJsonArray<T>(KeyName(key), std::move(defaultValue));
    }
    template <class T = Tools::JsonObject>
    static std::optional<System::Dictionary<std::string, T>> GetJsonDictionary(
        const RCInternal& key,
        std::optional<System::Dictionary<std::string, T>> defaultValue = std::nullopt) {
        return GetJsonDictionary<T>(KeyName(key), std::move(defaultValue));
    }
    template <class T>
    static std::optional<T> GetJsonClass(const RCInternal& key, std::optional<T> defaultValue = std::nullopt,
                                         std::int32_t bindingFlags = Tools::OstrelJson::BINDING_FLAGS) {
        return GetJsonClass<T>(KeyName(key), std::move(defaultValue), bindingFlags);
    }

    template <class T = Tools::JsonObject>
    static std::optional<std::vector<T>> GetJsonArray(
        const std::shared_ptr<RCInternal>& key, std::optional<std::vector<T>> defaultValue = std::nullopt) {
        return GetJsonArray<T>(KeyName(key), std::move(defaultValue));
    }
    template <class T = Tools::JsonObject>
    static std::optional<System::Dictionary<std::string, T>> GetJsonDictionary(
        const std::shared_ptr<RCInternal>& key,
        std::optional<System::Dictionary<std::string, T>> defaultValue = std::nullopt) {
        return GetJsonDictionary<T>(KeyName(key), std::move(defaultValue));
    }
    template <class T>
    static std::optional<T> GetJsonClass(const std::shared_ptr<RCInternal>& key,
                                         std::optional<T> defaultValue = std::nullopt,
                                         std::int32_t bindingFlags = Tools::OstrelJson::BINDING_FLAGS) {
        return GetJsonClass<T>(KeyName(key), std::move(defaultValue), bindingFlags);
    }

    // For tests only: replaces the backend (null: chosen again at next use).
    static void SetInstanceForTests(std::shared_ptr<Internal::BaseRemoteConfigManager> instance);
    // For tests: forgets the backend, the tables and the listeners.
    static void ResetForTests();

private:
    template <class T>
    static std::optional<T> ReadJson(std::string_view key, const std::optional<T>& defaultValue,
                                     std::int32_t flags) {
        try {
            std::optional<std::string> text = GetValue(key);
            if (text.has_value()) return std::optional<T>(Tools::OstrelJson::Deserialize<T>(*text, flags));
        } catch (...) {
        }
        // Never copies a disengaged default (g++ 12 under the sanitizers warns falsely on that).
        if (!defaultValue.has_value()) return std::nullopt;
        return std::optional<T>(*defaultValue);
    }

    // Never destroyed at exit: the backend's destructor removes its listeners from chains that may be
    // gone by then. Tests replace it through SetInstanceForTests and ResetForTests.
    static inline std::shared_ptr<Internal::BaseRemoteConfigManager>& _Instance =
        *new std::shared_ptr<Internal::BaseRemoteConfigManager>();
};

}  // namespace Zorv::Ostrel::GameData
