// One remote-configuration key object: its name, its category in the admin panel and whether the system
// reads it, with getters that read the key with fixed defaults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Dictionary.h"
#include "runtime/TypeBuilder.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/data/JsonObject.h"

namespace Zorv::Ostrel::GameData {

// Holds only a key's identity, never its value. Each getter asks RemoteConfigManager again, so a
// key object kept for the whole run still sees values that change after a fetch.
class RCInternal {
    RT_CLASS(RCInternal);

public:
    RCInternal() = default;
    RCInternal(std::string value, std::string category, bool isUsed)
        : _value(std::move(value)), _category(std::move(category)), _isUsed(isUsed) {}

    // The key name.
    const std::string& ToString() const { return _value; }
    const std::string& GetCategory() const { return _category; }
    bool IsUsed() const { return _isUsed; }

    // False stands both for a missing key and for any text other than true, on or 1.
    bool GetBoolValue() const { return RemoteConfigManager::GetBoolValue(_value, false); }
    // A result of 0 may mean a stored 0, a missing key or unreadable text; use GetStringValue to
    // tell these apart.
    std::int32_t GetIntValue() const { return RemoteConfigManager::GetIntValue(_value, 0); }
    float GetFloatValue() const { return RemoteConfigManager::GetFloatValue(_value, 0.0f); }
    // None means that no source holds the key, whereas an empty string is a value that was found.
    std::optional<std::string> GetStringValue() const { return RemoteConfigManager::GetStringValue(_value); }
    template <class T = Tools::JsonObject>
    std::optional<std::vector<T>> GetJsonArray() const {
        return RemoteConfigManager::GetJsonArray<T>(_value);
    }
    template <class T = Tools::JsonObject>
    std::optional<System::Dictionary<std::string, T>> GetJsonDictionary() const {
        return RemoteConfigManager::GetJsonDictionary<T>(_value);
    }
    template <class T>
    std::optional<T> GetJsonClass() const {
        // No default is passed, so missing or unreadable JSON gives none.
        return RemoteConfigManager::GetJsonClass<T>(_value);
    }

private:
    std::string _value;
    std::string _category;
    bool _isUsed = false;
};

}  // namespace Zorv::Ostrel::GameData
