/*
 * Registers AchievementData and its members by name, which is what lets the JSON codec read and
 * write entries; currentCount is registered too, but marked to be skipped.
 */
#include "game/player/AchievementData.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonIgnore.h"
#include "sdk/data/JsonSerializable.h"

RT_DEFINE_TYPE(AchievementData, "AchievementData", "Game") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(name);
    RT_FIELD(description);
    RT_FIELD(image);
    RT_FIELD(requiredCount);
    RT_FIELD(currentCount).Attribute(Zorv::Ostrel::Tools::JsonIgnore{});
    RT_FIELD(pointValue);
    RT_FIELD(trigger);
}
