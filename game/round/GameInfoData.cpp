/*
 * Registers the round record's fields for JSON; the two working fields carry JsonIgnore, so a
 * server answer cannot set them and writing leaves them out.
 */
#include "game/round/GameInfoData.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonIgnore.h"
#include "sdk/data/JsonSerializable.h"

RT_DEFINE_TYPE(GameInfoData, "GameInfoData", "Game") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(gameID);
    RT_FIELD(board);
    RT_FIELD(words);
    RT_FIELD(timeRemaining);
    RT_FIELD(previousFrameTimeRemaining).Attribute(Zorv::Ostrel::Tools::JsonIgnore{});
    RT_FIELD(totalWordCounts).Attribute(Zorv::Ostrel::Tools::JsonIgnore{});
}
