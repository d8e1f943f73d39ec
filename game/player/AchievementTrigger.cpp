/*
 * Registers AchievementTrigger for the JSON codec, with an alias that ties the member Event to the
 * JSON name "event".
 */
#include "game/player/AchievementTrigger.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonAlias.h"
#include "sdk/data/JsonSerializable.h"

RT_DEFINE_TYPE(AchievementTrigger, "AchievementTrigger", "Game") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(Event).Attribute(Zorv::Ostrel::Tools::JsonAlias{"event"});
    RT_FIELD(code);
}
