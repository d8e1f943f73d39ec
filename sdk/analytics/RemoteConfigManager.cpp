/*
 * Implements the static facade through which remote-configuration values are read. The first call
 * picks a backend, either the SDK adapter or a placeholder, and later calls forward to it. Typed
 * getters build on GetValue, which turns exceptions into "no value", and then convert the text or
 * fall back to the caller's default. Listeners go into chains shared through the base class, and
 * the fetch status decides whether a new one is queued, called at once or dropped.
 */
#include "sdk/analytics/RemoteConfigManager.h"

#include <utility>

#include "engine/PlayerPrefs.h"
#include "runtime/Number.h"
#include "runtime/Object.h"
#include "runtime/Text.h"
#include "runtime/TypeInfo.h"
#include "sdk/analytics/RCInternal.h"
#include "sdk/analytics/RemoteConfigManagerPlaceholder.h"
#include "sdk/core/ListenerControlExtensions.h"

namespace Zorv::Ostrel::GameData {

using Internal::BaseRemoteConfigManager;
using Tools::Internal::ListenerControlExtensions;

Internal::BaseRemoteConfigManager& RemoteConfigManager::Instance() {
    if (_Instance != nullptr) return *_Instance;
    try {
        // Lookup by name avoids a compile-time dependency on the adapter, which is not built in
        // every configuration.
        const System::TypeInfo* adapter = System::TypeInfo::GetType(ADAPTER_TYPE_NAME);
        const System::TypeInfo* sdk = System::TypeInfo::GetType(SDK_ENTRY_TYPE_NAME);
        if (adapter != nullptr && sdk != nullptr) {
            _Instance = adapter->CreateInstance(/*nonPublic=*/true).As<BaseRemoteConfigManager>();
        }
    } catch (...) {
        _Instance = nullptr;
    }
    // Covers missing registrations as well as a failed creation, so callers get a usable reference
    // in either case. The choice is kept: registering the adapter later has no effect until the
    // backend is reset.
    if (_Instance == nullptr) _Instance = std::make_shared<Data::RemoteConfigManagerPlaceholder>();
    return *_Instance;
}

void RemoteConfigManager::EarlyInit() { Instance().EarlyInit(); }
void RemoteConfigManager::Init() { Instance().Init(); }
void RemoteConfigManager::Fetch() { Instance().Fetch(); }
std::optional<bool> RemoteConfigManager::FetchStatus() { return Instance().FetchStatus(); }

std::string RemoteConfigManager::LastSuccessfulFetchVersion() {
    try {
        return Engine::PlayerPrefs::GetString(LAST_SUCCESSFUL_FETCH_VERSION, "");
    } catch (...) {
        // Unreadable preferences look the same as no stored version.
        return {};
    }
}

std::string RemoteConfigManager::GetServiceLog() {
    const std::optional<bool> status = FetchStatus();
    std::string text = "fetch status: ";
    // While no fetch has finished the status stays blank: "fetch status: " is followed directly by
    // the line break.
    if (status.has_value()) text += *status ? "True" : "False";
    text += "\nlast successful fetch version: ";
    text += LastSuccessfulFetchVersion();
    return text;
}

void RemoteConfigManager::AddFetchListener(const System::Action<bool>& listener) {
    const std::optional<bool> status = FetchStatus();
    if (status.has_value()) {
        // A known status may also be false, so a late listener is still told of a failed fetch.
        ListenerControlExtensions::SafeInvoke(listener, *status);
        return;
    }
    BaseRemoteConfigManager::OnFetchCompleted().Add(listener);
}

void RemoteConfigManager::RemoveFetchListener(const System::Action<bool>& listener) {
    // Mirrors AddFetchListener, which no longer adds to the chain once a status is known.
    if (FetchStatus().has_value()) return;
    BaseRemoteConfigManager::OnFetchCompleted().Remove(listener);
}

void RemoteConfigManager::AddFetchListener(const System::Action<>& listener) {
    if (FetchStatus().has_value()) return;
    BaseRemoteConfigManager::OnFetchSucceeded().Add(listener);
}

void RemoteConfigManager::RemoveFetchListener(const System::Action<>& listener) {
    if (FetchStatus().has_value()) return;
    BaseRemoteConfigManager::OnFetchSucceeded().Remove(listener);
}

void RemoteConfigManager::AddPeriodicFetchListener(const System::Action<>& listener) {
    // No status check here, unlike the first-fetch listeners: periodic fetches can succeed again
    // and again, so the listener is added whatever the status is.
    BaseRemoteConfigManager::OnPeriodicFetchSucceeded().Add(listener);
}

void RemoteConfigManager::RemovePeriodicFetchListener(const System::Action<>& listener) {
    BaseRemoteConfigManager::OnPeriodicFetchSucceeded().Remove(listener);
}

std::optional<std::string> RemoteConfigManager::GetValue(std::string_view key) {
    try {
        return Instance().GetValue(key);
    } catch (...) {
        // To the typed getters an exception is the same as a missing key, so they answer with the
        // caller's default.
        return std::nullopt;
    }
}

std::optional<std::string> RemoteConfigManager::GetValueWithoutOverrides(std::string_view key) {
    try {
        return Instance().GetValueWithoutOverrides(key);
    } catch (...) {
        return std::nullopt;
    }
}

// For example " ON " is trimmed to two characters, lower-cased to "on" and gives true; "yes" and
// an empty text give false; "false" has five characters and leaves at the length check.
bool RemoteConfigManager::ToBool(std::string_view text) {
    const std::string_view trimmed = System::Text::TrimWhiteSpaceView(text);
    // Longer texts cannot be one of the three words; no need to lower-case them.
    if (trimmed.size() > 4) return false;
    const std::string lower = System::Text::ToLowerInvariant(trimmed);
    return lower == "true" || lower == "on" || lower == "1";
}

std::optional<std::int32_t> RemoteConfigManager::ToInt(std::string_view text) {
    std::int32_t value = 0;
    // For example " -12 " gives -12, while "12.5" or an empty text gives none, which lets the
    // caller apply its own default.
    if (!System::Number::TryParse<std::int32_t>(text, value, System::NumberStyles::Integer))
        return std::nullopt;
    return value;
}

std::optional<float> RemoteConfigManager::ToFloat(std::string_view text) {
    float value = 0;
    if (!System::Number::TryParse<float>(text, value, System::NumberStyles::Any)) return std::nullopt;
    return value;
}

bool RemoteConfigManager::GetBoolValue(std::string_view key, bool defaultValue) {
    const std::optional<std::string> text = GetValue(key);
    // The default applies only when there is no text. Text that is not a true word gives false
    // even if the default is true, unlike the number getters below.
    return text.has_value() ? ToBool(*text) : defaultValue;
}

std::int32_t RemoteConfigManager::GetIntValue(std::string_view key, std::int32_t defaultValue) {
    const std::optional<std::string> text = GetValue(key);
    if (!text.has_value()) return defaultValue;
    // Two ways lead to the default: no text, or text that is not an integer. With a default of 5,
    // "abc" gives 5 and "0" gives 0.
    return ToInt(*text).value_or(defaultValue);
}

float RemoteConfigManager::GetFloatValue(std::string_view key, float defaultValue) {
    const std::optional<std::string> text = GetValue(key);
    if (!text.has_value()) return defaultValue;
    return ToFloat(*text).value_or(defaultValue);
}

std::string RemoteConfigManager::GetStringValue(std::string_view key, std::string_view defaultValue) {
    std::optional<std::string> text = GetValue(key);
    // An empty text counts as found and is returned as it is; the default replaces only a missing
    // value.
    return text.has_value() ? std::move(*text) : std::string(defaultValue);
}

bool RemoteConfigManager::GetBoolValue(const RCInternal& key, bool defaultValue) {
    // KeyName returns a reference to the key's own string, so no copy is made and the view stays
    // valid for the call.
    return GetBoolValue(KeyName(key), defaultValue);
}
std::int32_t RemoteConfigManager::GetIntValue(const RCInternal& key, std::int32_t defaultValue) {
    return GetIntValue(KeyName(key), defaultValue);
}
float RemoteConfigManager::GetFloatValue(const RCInternal& key, float defaultValue) {
    return GetFloatValue(KeyName(key), defaultValue);
}
std::string RemoteConfigManager::GetStringValue(const RCInternal& key, std::string_view defaultValue) {
    return GetStringValue(KeyName(key), defaultValue);
}
std::optional<std::string> RemoteConfigManager::GetStringValue(const RCInternal& key) {
    return GetValue(KeyName(key));
}

void RemoteConfigManager::SetInstanceForTests(std::shared_ptr<Internal::BaseRemoteConfigManager> instance) {
    // Passing null clears the choice, and the next Instance call selects a backend again.
    _Instance = std::move(instance);
}

void RemoteConfigManager::ResetForTests() {
    // Released before the base's statics are reset, because the backend's destructor removes its
    // listeners from the chains.
    _Instance = nullptr;
    BaseRemoteConfigManager::ResetStaticsForTests();
}

}  // namespace Zorv::Ostrel::GameData
