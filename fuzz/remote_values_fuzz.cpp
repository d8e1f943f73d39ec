// Stored remote values from outside (the defaults asset, the stored fetch, admin overrides): any bytes read
// in the stored format, written and read again, and every text converted by the typed getters' rules.
// Nothing may crash; a read fails only with FormatException, and a written text reads back to the same map
// unless trimming, an empty value or a skipped entry changes it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Console.h"
#include "runtime/Exception.h"
#include "runtime/Text.h"
#include "sdk/analytics/BaseRemoteConfigManager.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/Log.h"

namespace {

using Zorv::Ostrel::GameData::RemoteConfigManager;
using Zorv::Ostrel::GameData::Internal::BaseRemoteConfigManager;

void Convert(std::string_view text) {
    volatile bool asBool = RemoteConfigManager::ToBool(text);
    volatile std::int32_t asInt = RemoteConfigManager::ToInt(text).value_or(0);
    volatile float asFloat = RemoteConfigManager::ToFloat(text).value_or(0.0f);
    (void)asBool;
    (void)asInt;
    (void)asFloat;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine::Console::Capture quiet;
    quiet.Clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Convert(text);
    BaseRemoteConfigManager::ValueMap values;
    try {
        values = BaseRemoteConfigManager::DeserializeValues(text);
    } catch (const System::FormatException&) {
        return 0;
    }
    bool changes = false;
    for (const auto& entry : values) {
        Convert(entry.Value);
        // The first key may hold a line break; the writer skips such an entry.
        changes = changes || entry.Value.empty() || entry.Key.find('\n') != std::string::npos;
    }
    const std::string written = BaseRemoteConfigManager::SerializeValues(values);
    BaseRemoteConfigManager::ValueMap again;
    try {
        again = BaseRemoteConfigManager::DeserializeValues(written);
    } catch (const System::FormatException&) {
        // A leading blank of the first key, trimmed away, can make it equal to a later key.
        if (written == System::Text::TrimWhiteSpaceView(written)) std::abort();
        return 0;
    }
    if (written != System::Text::TrimWhiteSpaceView(written) || changes) return 0;
    // Every other entry can be written (no key or value the reader gives holds U+222B), so the second
    // read gives the same map in the same order.
    if (again.Count() != values.Count()) std::abort();
    auto left = values.begin();
    for (const auto& entry : again) {
        if (entry.Key != left->Key || entry.Value != left->Value) std::abort();
        ++left;
    }
    return 0;
}
