// The analytics backend of builds without the analytics SDK: it sends nothing and writes one info line
// under "DATA" saying what was not sent.
#pragma once

#include "sdk/analytics/BaseAnalyticsManager.h"

namespace Zorv::Ostrel::GameData {

class AnalyticsManagerPlaceholder : public Internal::BaseAnalyticsManager {
public:
    AnalyticsManagerPlaceholder() = default;

    using Internal::BaseAnalyticsManager::SetUserProperty;

    void InitInternal() override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    void SetUserId(std::string_view id) override;
    void LogException(const std::exception_ptr& error) override;
    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::span<const EventParam> parameters) override;
    std::string GetServiceLog() override;
    std::string GetAppId() override;
    void LogAdImpressionEvent(std::string_view platform, std::string_view source, std::string_view adUnitName,
                              std::string_view format, std::optional<double> value,
                              std::string_view currency) override;
};

}  // namespace Zorv::Ostrel::GameData
