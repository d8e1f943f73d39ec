// The analytics backend over the analytics SDK: holds events, properties and the user id until the SDK is
// ready, then samples each event, attaches the user properties, logs it and hands it to the SDK (not in a
// debug build). Built only where the SDK is linked (OSTREL_WITH_SDKS_ANALYTICS); `Analytics` then picks
// it through the type registry.
#pragma once

#if defined(OSTREL_WITH_SDKS_ANALYTICS)

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/TypeRegistration.h"
#include "sdk/analytics/BaseAnalyticsManager.h"

namespace Zorv::Ostrel::Data {

class FirebaseAnalyticsManager : public GameData::Internal::BaseAnalyticsManager {
    RT_CLASS(FirebaseAnalyticsManager);

public:
    FirebaseAnalyticsManager() = default;

    using GameData::Internal::BaseAnalyticsManager::LogEvent;
    using GameData::Internal::BaseAnalyticsManager::SetUserProperty;

    void InitInternal() override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    void SetUserId(std::string_view id) override;
    void LogException(const std::exception_ptr& error) override;
    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::span<const GameData::EventParam> parameters) override;
    std::string GetServiceLog() override;
    std::string GetAppId() override;
    void LogAdImpressionEvent(std::string_view platform, std::string_view source, std::string_view adUnitName,
                              std::string_view format, std::optional<double> value,
                              std::string_view currency) override;

    // The logged form of a parameter list: a JSON array of each parameter's text, e.g. ["id: 7","x: null"].
    static std::string ParametersJson(std::span<const GameData::EventParam> parameters);

protected:
    void SetSdkUserProperty(std::string_view name, const std::optional<std::string>& value) override;

private:
    void Send(std::string_view name, std::optional<std::span<const GameData::EventParam>> parameters);
};

}  // namespace Zorv::Ostrel::Data

#endif
