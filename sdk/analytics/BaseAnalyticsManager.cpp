#include "sdk/analytics/BaseAnalyticsManager.h"

#include "runtime/Text.h"

namespace Zorv::Ostrel::GameData::Internal {

void BaseAnalyticsManager::Init() { InitInternal(); }

void BaseAnalyticsManager::SetUserProperty(std::string_view name, std::int64_t value) {
    SetUserProperty(name, std::string_view(System::ToText(value)));
}

void BaseAnalyticsManager::SetUserProperty(std::string_view name, double value) {
    SetUserProperty(name, std::string_view(System::ToText(value)));
}

}  // namespace Zorv::Ostrel::GameData::Internal
