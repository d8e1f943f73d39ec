// The purposes the user consents to one by one; each is set on its own with EventLog::SetConsent.
#pragma once

#include <string_view>

namespace Sdks::Analytics {

enum class ConsentType { AdStorage, AdUserData, AdPersonalization, AnalyticsStorage };

// As written in events.jsonl: "ad_storage", "ad_user_data", "ad_personalization", "analytics_storage".
std::string_view ConsentTypeName(ConsentType type);

}  // namespace Sdks::Analytics
