// The remote-configuration conditions asset and raw defaults from outside: the input up to the first NUL is
// the conditions text, the rest a raw default. Loading either fills the conditions or fails with an
// exception and leaves them empty; the conditional value is always found without throwing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "engine/Console.h"
#include "sdk/analytics/BaseRemoteConfigManager.h"
#include "sdk/core/Log.h"

namespace {

using Zorv::Ostrel::GameData::Internal::BaseRemoteConfigManager;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine::Console::Capture quiet;
    static const bool environment = [] {
        BaseRemoteConfigManager::SetConditionEnvironmentForTests(
            BaseRemoteConfigManager::Condition::Environment{"1:23:android:ab", "2.1.0", "tr"});
        return true;
    }();
    (void)environment;
    quiet.Clear();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view conditions = input.substr(0, split);
    const std::string_view raw =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    try {
        BaseRemoteConfigManager::LoadConditionsText(conditions);
    } catch (...) {
        if (BaseRemoteConfigManager::Conditions().Count() != 0) std::abort();
    }
    for (const auto& entry : BaseRemoteConfigManager::Conditions()) {
        volatile bool met = entry.Value.IsConditionMet();
        (void)met;
    }
    try {
        const std::string value = BaseRemoteConfigManager::GetConditionalValue(raw);
        volatile std::size_t length = value.size();
        (void)length;
    } catch (...) {
        std::abort();
    }
    return 0;
}
