// The analytics backend behind the `Analytics` facade: the analytics SDK's adapter or the neutral
// placeholder. The facade holds exactly one for the run.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sdk/analytics/EventParam.h"

namespace Zorv::Ostrel::GameData::Internal {

class BaseAnalyticsManager {
public:
    static constexpr std::string_view USER_PROPERTIES_KEY = "OST.UserProperties";
    static constexpr std::string_view IMPRESSION_COUNT_PREFIX = "OST.ImpressionCount.";

    virtual ~BaseAnalyticsManager() = default;

    // Starts the backend. The steps that hook user properties, the user id and progress join here with
    // their subsystems; the backend's own start always runs last.
    void Init();
    bool IsInitialized() const { return _isInitializedInternal; }

    // The facade's conversions: a 64-bit integer as decimal text, a double as invariant text.
    void SetUserProperty(std::string_view name, std::int64_t value);
    void SetUserProperty(std::string_view name, double value);

    virtual void InitInternal() = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
    virtual void SetUserId(std::string_view id) = 0;
    virtual void LogException(const std::exception_ptr& error) = 0;
    virtual void LogEvent(std::string_view name) = 0;
    virtual void LogEvent(std::string_view name, std::span<const EventParam> parameters) = 0;
    virtual std::string GetServiceLog() = 0;
    virtual std::string GetAppId() = 0;
    virtual void LogAdImpressionEvent(std::string_view platform, std::string_view source,
                                      std::string_view adUnitName, std::string_view format,
                                      std::optional<double> value, std::string_view currency) = 0;

protected:
    BaseAnalyticsManager() = default;
    BaseAnalyticsManager(const BaseAnalyticsManager&) = delete;
    BaseAnalyticsManager& operator=(const BaseAnalyticsManager&) = delete;

    bool _isInitializedInternal = false;
};

}  // namespace Zorv::Ostrel::GameData::Internal
