#include "sdk/admin/RemoteConfigPanel.h"

#include <exception>
#include <optional>
#include <string_view>

#include "runtime/Exception.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/analytics/BaseRemoteConfigManager.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::Admin {
namespace {

using Core::Internal::Tag;
using GameData::Internal::BaseRemoteConfigManager;
using StoredValues = BaseRemoteConfigManager::ValueMap;

}  // namespace

void RemoteConfigPanel::ParseCustomRemoteConfigParams() {
    StoredValues stored;
    try {
        stored = BaseRemoteConfigManager::DeserializeValues(SuperUser::GetModifiedRemoteConfigString());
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
        // next save. Compared without the overrides: an entry already in the table must not hide it.
        const std::optional<std::string> live = GameData::RemoteConfigManager::GetValueWithoutOverrides(key);
        if (live.has_value() && *live == value) continue;
        table.Set(key, value);
    }
}

void RemoteConfigPanel::SaveRemotePanelValues() {
    SuperUser::SetModifiedRemoteConfigString(
        BaseRemoteConfigManager::SerializeValues(ModifiedParametersDict()));
}

}  // namespace Zorv::Ostrel::Admin
