/*
 * Turns the remote JSON record into background interstitial settings and answers from them how
 * long the user must be away and where no ad is offered. ReadRemote fetches the text and Read
 * parses it, falling back to the built-in record as a whole when the text is absent or cannot be
 * converted.
 */
#include "sdk/ads/BGInterConfig.h"

#include <algorithm>

#include "runtime/TypeBuilder.h"
#include "sdk/ads/InterConfig.h"
#include "sdk/analytics/RC.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"
#include "sdk/data/JsonAlias.h"
#include "sdk/data/JsonSerializable.h"
#include "sdk/data/OstrelJson.h"

namespace Zorv::Ostrel::Monetization::Internal {

// The aliases are the JSON names and must stay equal to those listed in Read, or a checked member
// would not reach its field.
RT_DEFINE_TYPE(BGInterConfig, "Zorv.Ostrel.Monetization.Internal.BGInterConfig", "Ostrel.Monetization") {
    type.Attribute(Tools::JsonSerializable{});
    RT_FIELD(requiredTime).Attribute(Tools::JsonAlias{"required_time"});
    RT_FIELD(requiredTimeChange).Attribute(Tools::JsonAlias{"required_time_change"});
    RT_FIELD(requiredTimeChangeLevelPeriod).Attribute(Tools::JsonAlias{"every_x_levels"});
    RT_FIELD(minimumRequiredTime).Attribute(Tools::JsonAlias{"minimum_required_time"});
    RT_FIELD(minimumLevel).Attribute(Tools::JsonAlias{"minimum_level"});
    RT_FIELD(restrictedScenes).Attribute(Tools::JsonAlias{"restrictions"});
}

std::int32_t BGInterConfig::RequiredTimeAt(std::int32_t progress) const {
    // With 120 seconds, a change of -10 and 5 levels per step, progress 20 gives 120 - 40 = 80.
    // Progress 40 gives 40, which the minimum of 60 lifts to 60.
    const std::int64_t stepped = InterRecordReading::Stepped(requiredTime, requiredTimeChange, progress,
                                                             requiredTimeChangeLevelPeriod);
    // The largest value is taken in 64 bits and narrowed last, so a huge step cannot wrap around.
    return InterRecordReading::ClampToInt32(std::max({stepped, static_cast<std::int64_t>(minimumRequiredTime),
                                                      static_cast<std::int64_t>(LEAST_REQUIRED_TIME)}));
}

bool BGInterConfig::IsRestricted(const std::string& sceneName) const {
    return restrictedScenes.has_value() && restrictedScenes->Contains(sceneName);
}

BGInterConfig BGInterConfig::Read(const std::optional<std::string>& text) {
    using InterRecordReading::Expected;
    using Tools::JsonObject;
    const BGInterConfig builtIn;
    // An absent value is normal and returns without the warning that unreadable text causes.
    if (!text.has_value()) return builtIn;
    // Each entry gives field name, JSON name, expected kind and the built-in value; the scene list
    // has an empty object instead, as it has no built-in value.
    const std::optional<JsonObject> tree = InterRecordReading::ReadObject(
        *text, {{"requiredTime", "required_time", Expected::Int32, JsonObject(builtIn.requiredTime)},
                {"requiredTimeChange", "required_time_change", Expected::Int32,
                 JsonObject(builtIn.requiredTimeChange)},
                {"requiredTimeChangeLevelPeriod", "every_x_levels", Expected::Int32,
                 JsonObject(builtIn.requiredTimeChangeLevelPeriod)},
                {"minimumRequiredTime", "minimum_required_time", Expected::Int32,
                 JsonObject(builtIn.minimumRequiredTime)},
                {"minimumLevel", "minimum_level", Expected::Int32, JsonObject(builtIn.minimumLevel)},
                {"restrictedScenes", "restrictions", Expected::TextList, JsonObject()}});
    if (tree.has_value()) {
        // A failed conversion is swallowed here and ends in the same warning and built-in record
        // as text that is no object.
        try {
            return Tools::OstrelJson::ConvertTo<BGInterConfig>(*tree);
        } catch (...) {
        }
    }
    Core::Log::Warning(Core::Internal::Tag::INT,
                       "Background interstitial settings do not read; the built-in ones apply");
    return builtIn;
}

BGInterConfig BGInterConfig::ReadRemote() {
    return Read(GameData::RemoteConfigManager::GetValue(
        GameData::KeyName(GameData::RC::OST_background_interstitial)));
}

}  // namespace Zorv::Ostrel::Monetization::Internal
