/*
 * Turns the interstitial interval settings from JSON text into an InterConfig and works out the
 * cooldown for a given progress. Reading first parses the text into a tree, replaces members that
 * are missing or of the wrong type with built-in values, and only then converts the tree to the
 * struct. One bad member therefore does not cost the others, while text that cannot be used as a
 * whole gives the built-in settings.
 */
#include "sdk/ads/InterConfig.h"

#include <algorithm>
#include <limits>

#include "runtime/TypeBuilder.h"
#include "sdk/analytics/RC.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"
#include "sdk/data/JsonAlias.h"
#include "sdk/data/JsonSerializable.h"
#include "sdk/data/OstrelJson.h"

namespace Zorv::Ostrel::Monetization::Internal {

RT_DEFINE_TYPE(InterConfig, "Zorv.Ostrel.Monetization.Internal.InterConfig", "Ostrel.Monetization") {
    type.Attribute(Tools::JsonSerializable{});
    // The aliases must match those listed in Read, which stores its fallback values under them.
    RT_FIELD(defaultInterval).Attribute(Tools::JsonAlias{"default"});
    RT_FIELD(intervalChange).Attribute(Tools::JsonAlias{"change"});
    RT_FIELD(intervalChangeLevelPeriod).Attribute(Tools::JsonAlias{"every_x_levels"});
    RT_FIELD(minimumInterval).Attribute(Tools::JsonAlias{"minimum"});
    RT_FIELD(firstSessionSkip).Attribute(Tools::JsonAlias{"first_session_skip"});
    RT_FIELD(disableB2B).Attribute(Tools::JsonAlias{"disable_b2b"});
}

namespace InterRecordReading {

namespace {

using Tools::JsonObject;
using Kind = JsonObject::ValueKind;

bool Fits(const JsonObject& value, Expected expected) {
    switch (expected) {
        case Expected::Int32: {
            // The tree holds 64-bit integers, so 3000000000 has the right kind but is still
            // refused for a 32-bit field.
            if (value.Kind() != Kind::Integer) return false;
            const std::int64_t number = std::get<std::int64_t>(value.Value());
            return number >= std::numeric_limits<std::int32_t>::min() &&
                   number <= std::numeric_limits<std::int32_t>::max();
        }
        case Expected::Bool:
            return value.Kind() == Kind::Boolean;
        case Expected::TextList: {
            // Null counts as a fitting list; otherwise each item must be text, which an empty
            // array also satisfies.
            if (value.Kind() == Kind::None) return true;
            if (value.Kind() != Kind::Array) return false;
            const JsonObject::ArrayHandle items = value.ArrayValue();
            return std::all_of(items->begin(), items->end(),
                               [](const JsonObject& item) { return item.Kind() == Kind::Text; });
        }
    }
    return false;
}

}  // namespace

std::optional<JsonObject> ReadObject(std::string_view text, std::initializer_list<Member> members) {
    JsonObject tree;
    try {
        tree = Tools::OstrelJson::Deserialize(text);
    } catch (...) {
        return std::nullopt;
    }
    if (tree.Kind() != Kind::Object) return std::nullopt;
    // A reference into the tree, so the edits below are part of what is returned.
    JsonObject::Map& map = *tree.DictValue();
    // The reader takes a member by its field name as well as by its JSON name, so both are checked.
    for (const Member& member : members) {
        bool present = false;
        for (std::string_view name : {member.field, member.alias}) {
            const JsonObject* value = map.Find(std::string(name));
            if (value == nullptr) continue;
            if (Fits(*value, member.expected)) {
                present = true;
            } else {
                // A misfit is dropped under either name, so the later conversion never meets it.
                // With "minimum" holding text, the member goes and the fallback takes its place.
                map.Remove(std::string(name));
            }
        }
        // A member whose fallback is none simply stays absent.
        if (!present && !member.fallback.IsNone())
            map.Set(std::string(member.alias), JsonObject(member.fallback));
    }
    return tree;
}

// Only whole periods count: base 60, change -5, progress 7 and period 3 give 7 / 3 = 2 steps, so
// 50. A zero period means no steps, which avoids dividing by zero. The 64-bit arithmetic holds the
// product of any 32-bit inputs.
std::int64_t Stepped(std::int32_t base, std::int32_t change, std::int32_t progress, std::int32_t period) {
    const std::int64_t steps = period == 0 ? 0 : static_cast<std::int64_t>(progress) / period;
    return static_cast<std::int64_t>(base) + static_cast<std::int64_t>(change) * steps;
}

std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace InterRecordReading

std::int32_t InterConfig::CooldownAt(std::int32_t progress) const {
    const std::int64_t stepped =
        InterRecordReading::Stepped(defaultInterval, intervalChange, progress, intervalChangeLevelPeriod);
    // The minimum is a floor, applied before narrowing: a stepped value of 50 with a minimum of 55
    // gives 55.
    return InterRecordReading::ClampToInt32(std::max<std::int64_t>(minimumInterval, stepped));
}

InterConfig InterConfig::Read(const std::optional<std::string>& text) {
    using InterRecordReading::Expected;
    using Tools::JsonObject;
    const InterConfig builtIn;
    // Absent text is normal and gives the built-in settings without a warning.
    if (!text.has_value()) return builtIn;
    const std::optional<JsonObject> tree = InterRecordReading::ReadObject(
        *text,
        {{"defaultInterval", "default", Expected::Int32, JsonObject(builtIn.defaultInterval)},
         {"intervalChange", "change", Expected::Int32, JsonObject(builtIn.intervalChange)},
         {"intervalChangeLevelPeriod", "every_x_levels", Expected::Int32,
          JsonObject(builtIn.intervalChangeLevelPeriod)},
         {"minimumInterval", "minimum", Expected::Int32, JsonObject(builtIn.minimumInterval)},
         {"firstSessionSkip", "first_session_skip", Expected::Bool, JsonObject(builtIn.firstSessionSkip)},
         {"disableB2B", "disable_b2b", Expected::Bool, JsonObject(builtIn.disableB2B)}});
    if (tree.has_value()) {
        // Conversion may still throw; that ends in the same warning and defaults as text that is
        // not a JSON object.
        try {
            return Tools::OstrelJson::ConvertTo<InterConfig>(*tree);
        } catch (...) {
        }
    }
    Core::Log::Warning(Core::Internal::Tag::INT,
                       "Interstitial interval settings do not read; the built-in ones apply");
    return builtIn;
}

InterConfig InterConfig::ReadRemote() {
    return Read(
        GameData::RemoteConfigManager::GetValue(GameData::KeyName(GameData::RC::OST_interstitial_interval)));
}

}  // namespace Zorv::Ostrel::Monetization::Internal
