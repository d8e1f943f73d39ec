#include "sdk/ads/BannerConfig.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/analytics/RC.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/data/JsonObject.h"
#include "sdk/data/OstrelJson.h"

namespace Zorv::Ostrel::Monetization {

namespace {

using Tools::JsonObject;
using Kind = JsonObject::ValueKind;

enum class Expected { Int32, Number, Bool, Text, Record };

bool Fits(const JsonObject& value, Expected expected) {
    switch (expected) {
        case Expected::Int32: {
            if (value.Kind() != Kind::Integer) return false;
            const std::int64_t number = std::get<std::int64_t>(value.Value());
            return number >= std::numeric_limits<std::int32_t>::min() &&
                   number <= std::numeric_limits<std::int32_t>::max();
        }
        case Expected::Number:
            return value.Kind() == Kind::Integer || value.Kind() == Kind::Real;
        case Expected::Bool:
            return value.Kind() == Kind::Boolean;
        case Expected::Text:
            return value.Kind() == Kind::Text;
        case Expected::Record:
            return value.Kind() == Kind::Object;
    }
    return false;
}

struct Member {
    std::string_view field;
    std::string_view alias;
    Expected expected;
};

// The lenient reader turns a member of the wrong kind into 0, false or "" (and keeps only the low bits of
// a large integer); such a member is dropped so that it keeps its default. The reader takes a member by
// its field name as well as by its JSON name, so both are checked.
void DropBadMembers(JsonObject::Map& map, std::initializer_list<Member> members) {
    for (const Member& member : members) {
        for (std::string_view name : {member.field, member.alias}) {
            const JsonObject* value = map.Find(std::string(name));
            if (value != nullptr && !Fits(*value, member.expected)) map.Remove(std::string(name));
        }
    }
}

void DropBadMembersOfRecord(JsonObject::Map& map, std::string_view field, std::string_view alias,
                            std::initializer_list<Member> members) {
    for (std::string_view name : {field, alias}) {
        if (JsonObject* value = map.Find(std::string(name));
            value != nullptr && value->Kind() == Kind::Object) {
            DropBadMembers(*value->DictValue(), members);
        }
    }
}

// The remote text as a tree of only well-formed members; none when it is not a JSON object (the lenient
// reader would read an array, a number, a text or null as a fresh defaults record).
std::optional<JsonObject> ReadRecordTree(const std::string& text) {
    JsonObject tree;
    try {
        tree = Tools::OstrelJson::Deserialize(text);
    } catch (...) {
        return std::nullopt;
    }
    if (tree.Kind() != Kind::Object) return std::nullopt;
    JsonObject::Map& map = *tree.DictValue();
    DropBadMembers(map, {{"bannerTimer", "timer", Expected::Int32},
                         {"adaptiveBanner", "adaptive_banner", Expected::Bool},
                         {"bannerBlocker", "blocker", Expected::Record},
                         {"bannerMinLevel", "min_level", Expected::Int32},
                         {"bannerShiftRange", "shift_range", Expected::Int32},
                         {"bannerRefreshOnClick", "refresh_on_click", Expected::Bool},
                         {"bannerBackground", "background", Expected::Record}});
    DropBadMembersOfRecord(
        map, "bannerBlocker", "blocker",
        {{"height", "height", Expected::Number}, {"heightType", "heightType", Expected::Int32}});
    DropBadMembersOfRecord(map, "bannerBackground", "background",
                           {{"color", "color", Expected::Text},
                            {"softPenalty", "soft_penalty", Expected::Bool},
                            {"hardPenalty", "hard_penalty", Expected::Bool}});
    return tree;
}

}  // namespace

void BannerConfig::Refresh() {
    const std::optional<std::string> text =
        GameData::RemoteConfigManager::GetValue(GameData::KeyName(GameData::RC::OST_banner_config));
    if (!text.has_value()) return;
    const std::optional<JsonObject> tree = ReadRecordTree(*text);
    if (!tree.has_value()) return;
    BannerConfigInternal read;
    try {
        read = Tools::OstrelJson::ConvertTo<BannerConfigInternal>(*tree);
    } catch (...) {
        return;
    }
    // The reader takes any number for an enumeration; the blocked area only knows the declared kinds.
    switch (read.bannerBlocker.heightType) {
        case BlockedAreaType::None:
        case BlockedAreaType::PixelBased:
        case BlockedAreaType::SafeAreaBased:
        case BlockedAreaType::RatioBased:
        case BlockedAreaType::BannerRelativeRatio:
            break;
        default:
            read.bannerBlocker.heightType = BlockedAreaType::None;
            break;
    }
    _Config = std::move(read);
}

}  // namespace Zorv::Ostrel::Monetization
